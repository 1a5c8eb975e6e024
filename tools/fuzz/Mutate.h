// The fuzz driver's inputs: a seeded generator and the mutations that turn a seed file into an
// input. Input n of a campaign depends only on the seed number, the reader's name and n, so a
// child process or a second run makes the same input again from those three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class Rng {
public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // 0 .. n-1 (0 when n is 0).
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
  bool OneIn(size_t n) { return Below(n) == 0; }

private:
  uint64_t state_;
};

uint64_t HashText(const std::wstring& text);
uint64_t HashBytes(const Bytes& bytes);

// The generator of input `index` of `reader`'s campaign under `seed`.
Rng InputRng(uint64_t seed, const std::wstring& reader, size_t index);

// One to four mutations of `seed` (bit flips, truncation at a length class, a length or count
// set to 0, -1 or huge, the text's encoding changed with or without a byte-order mark, lone
// surrogates, overlong lines, deep and wide nesting, numbers in the text made extreme, splices
// with another seed of the corpus). Never larger than kMaxInputBytes.
inline constexpr size_t kMaxInputBytes = 4u << 20;
Bytes Mutate(const Bytes& seed, const std::vector<Bytes>& corpus, Rng& rng);
