/*
 * Turns a seed file into a fuzz input by applying one to four randomly chosen mutations, all
 * driven by a splitmix64 generator whose start state InputRng derives from the campaign seed, a
 * reader's name and the input index. The text-aware mutations view the bytes as UTF-16LE code
 * units when they start with an FF FE mark and as single-byte units otherwise, and write their
 * text back in that same width through Units, Encoded and PutWide. Insertions go through Insert,
 * which drops any growth past kMaxInputBytes. A few steps grow the bytes without that check, so
 * Mutate cuts its result to that size at the end.
 */
#include "Mutate.h"

#include <algorithm>
#include <cstring>

// The state moves by one fixed step per call, so the whole sequence depends only on the starting
// state and on how many calls came before; the same calls in the same order give the same input
// again.
uint64_t Rng::Next() {
  // splitmix64: small, fast, and every state gives a well-spread sequence.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Each code unit is folded in by xor and then a multiply, starting from a fixed basis. The result
// is the same in every run and every process, which lets a reader's name pick a stable generator.
// Empty text gives the basis itself.
uint64_t HashText(const std::wstring& text) {
  uint64_t h = 1469598103934665603ull;
  for (wchar_t c : text) h = (h ^ static_cast<uint64_t>(c)) * 1099511628211ull;
  return h;
}

// The same fold over bytes; readers use it to pick variants from the input's own content, so the
// input alone decides them.
uint64_t HashBytes(const Bytes& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

Rng InputRng(uint64_t seed, const std::wstring& reader, size_t index) {
  // One generator step over the seed mixed with the reader's name spreads nearby seeds, and
  // readers under one seed, far apart before the index is added.
  Rng mix(seed ^ HashText(reader));
  const uint64_t base = mix.Next();
  // The multiplier is odd, so multiplying by it is a one-to-one map modulo 2^64 and distinct
  // indices always give distinct states; the +1 keeps index 0 away from base itself.
  return Rng(base + 0x632BE59BD9B4E019ull * (index + 1));
}

namespace {

// Only the FF FE little-endian mark counts as wide; a FE FF or UTF-8 mark leaves the input as
// single bytes.
bool IsWide(const Bytes& b) { return b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE; }

// Code units of the text: UTF-16LE after its mark, else each byte as the unit of its code.
std::u16string Units(const Bytes& b) {
  std::u16string u;
  if (IsWide(b)) {
    // Low byte first; a trailing odd byte is dropped, and the mark is not part of the result. For
    // example FF FE 41 00 42 gives the single unit 'A'.
    for (size_t i = 2; i + 1 < b.size(); i += 2) u.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
  } else {
    for (unsigned char c : b) u.push_back(c);
  }
  return u;
}

// No mark is written here; callers that want one put FF FE into `out` first.
void PutWide(Bytes& out, const std::u16string& u) {
  for (char16_t c : u) {
    out.push_back(static_cast<unsigned char>(c & 0xFF));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
}

// Text in the width of the input: UTF-16LE code units or single bytes.
Bytes Encoded(const Bytes& like, const std::u16string& text) {
  Bytes out;
  if (IsWide(like)) {
    PutWide(out, text);
  } else {
    // Narrow inputs keep only the low byte of each unit, so u'\xFFFF' from Tokens becomes the byte
    // FF.
    for (char16_t c : text) out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

// An offset where text of the input's width may go: after the mark, on a unit boundary.
size_t TextOffset(const Bytes& b, Rng& rng) {
  // Any offset from 0 to size inclusive, so text can also be appended at the end.
  if (!IsWide(b)) return rng.Below(b.size() + 1);
  // An odd trailing byte is not counted. For example a 7-byte wide input has (7-2)/2 = 2 units and
  // gives offsets 2, 4 or 6.
  const size_t units = (b.size() - 2) / 2;
  return 2 + 2 * rng.Below(units + 1);
}

// The start of a line, when the input has lines; else anywhere.
size_t LineStart(const Bytes& b, Rng& rng) {
  const bool wide = IsWide(b);
  std::vector<size_t> starts;
  // Wide inputs are scanned unit by unit from after the mark, so a newline is only a 0A byte on a
  // unit boundary with a zero high byte.
  const size_t step = wide ? 2 : 1;
  for (size_t i = wide ? 2 : 0; i + step <= b.size(); i += step)
    if (b[i] == '\n' && (!wide || b[i + 1] == 0)) starts.push_back(i + step);
  if (starts.empty()) return TextOffset(b, rng);
  return starts[rng.Below(starts.size())];
}

void Insert(Bytes& b, size_t at, const Bytes& what) {
  // An offset past the end becomes an append.
  at = std::min(at, b.size());
  // Growth past the size limit is skipped silently, leaving `b` unchanged rather than
  // half-inserted.
  if (b.size() + what.size() > kMaxInputBytes) return;
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), what.begin(), what.end());
}

void FlipBits(Bytes& b, Rng& rng) {
  if (b.empty()) return;
  // One to eight flips, each of a single bit at a random position; a position may be hit twice,
  // undoing itself.
  const size_t flips = 1 + rng.Below(8);
  for (size_t i = 0; i < flips; ++i) b[rng.Below(b.size())] ^= static_cast<unsigned char>(1u << rng.Below(8));
}

void Truncate(Bytes& b, Rng& rng) {
  static constexpr size_t kClasses[] = {0,  1,  2,  3,  4,  5,  6,   7,   8,   11,  12,  15,  16,  17,  22,
                                        23, 31, 32, 33, 40, 54, 63,  64,  65,  127, 128, 129, 255, 256, 257,
                                        511, 512, 1023, 1024, 4095, 4096, 65535, 65536};
  std::vector<size_t> lengths;
  // Only length classes shorter than the input are kept, so truncation always shortens.
  for (size_t n : kClasses)
    if (n < b.size()) lengths.push_back(n);
  // Lengths tied to the input's own size are added too. For a 10-byte input the choices are 0
  // through 8 from the table, then 9, 5 and 8 again; the repeats weight those lengths.
  if (b.size() > 0) {
    lengths.push_back(b.size() - 1);
    lengths.push_back(b.size() / 2);
  }
  if (b.size() > 1) lengths.push_back(b.size() - 2);
  // An empty input has no shorter length and is left alone.
  if (lengths.empty()) return;
  b.resize(lengths[rng.Below(lengths.size())]);
}

// A field of 1, 2, 4 or 8 bytes (mostly near the start, where headers keep their lengths and
// counts) set to 0, -1, the largest positive, the smallest negative or a huge count.
void SetField(Bytes& b, Rng& rng) {
  static constexpr size_t kWidths[] = {1, 2, 4, 8};
  const size_t width = kWidths[rng.Below(4)];
  if (b.size() < width) return;
  // Half the time the field is placed within the first 128 bytes.
  const size_t span = rng.OneIn(2) ? std::min<size_t>(b.size(), 128) : b.size();
  // The span is at least `width` because of the check above, so this never underflows.
  size_t at = rng.Below(span - width + 1);
  // Half the time the offset is rounded down to a multiple of the width, for example 13 to 12 for
  // a 4-byte field.
  if (rng.OneIn(2)) at &= ~(width - 1);
  if (at + width > b.size()) return;
  static constexpr uint64_t kValues[] = {0,          ~0ull,       0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                                         1,          0x10000,     0xFFFF,                0x7FFF,
                                         0x8000,     0x7FFFFFFF,  0x80000000,            0x100,
                                         0xFFFFFFFE, 0x40000000};
  uint64_t v = kValues[rng.Below(std::size(kValues))];
  // For example 0x10000 in a 2-byte field has bits above 16 and becomes 0x7FFF, while 0x80000000
  // in the same field becomes 0x8000. ~0 is kept, since its low bytes are -1 at any width.
  if (width < 8 && (v >> (8 * width)) != 0 && v != ~0ull) {
    // Keep the value's meaning at the field's width: the largest positive or smallest negative.
    v = (v & 0x8000000000000000ull || v == 0x80000000) ? (1ull << (8 * width - 1)) : ((1ull << (8 * width - 1)) - 1);
  }
  const bool bigEndian = rng.OneIn(3);  // PNG and some headers count big-endian
  for (size_t i = 0; i < width; ++i) {
    // Byte i is the i-th lowest byte of the value; only the order in which it is stored changes
    // with the endianness.
    const unsigned char byte = static_cast<unsigned char>(v >> (8 * i));
    b[bigEndian ? at + width - 1 - i : at + i] = byte;
  }
}

// A number written in the text becomes an extreme one.
void ExtremeNumber(Bytes& b, Rng& rng) {
  static const char16_t* kNumbers[] = {u"0",          u"-1",          u"2147483647",           u"-2147483648",
                                       u"2147483648", u"4294967296",  u"99999999999999999999", u"-0",
                                       u"+5",         u"0x7FFFFFFF",  u"00000000000000000001", u"1e9",
                                       u" 12 ",       u"65536",       u"-99999999999"};
  // Units drops the mark, so positions here are unit indices of the text alone.
  std::u16string text = Units(b);
  std::vector<std::pair<size_t, size_t>> runs;
  // Runs of ASCII digits are collected as (start, length) pairs; "w=128;h=4" gives (2,3) and
  // (8,1).
  for (size_t i = 0; i < text.size();) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      size_t j = i;
      while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') ++j;
      runs.emplace_back(i, j - i);
      i = j;
    } else {
      ++i;
    }
  }
  // Text without digits is left unchanged.
  if (runs.empty()) return;
  const auto [at, length] = runs[rng.Below(runs.size())];
  // The replacement may be longer than the run, and this path does not check the size limit;
  // Mutate cuts the result at the end.
  text.replace(at, length, kNumbers[rng.Below(std::size(kNumbers))]);
  Bytes out;
  if (IsWide(b)) {
    // The mark comes back first because Units dropped it.
    out = {0xFF, 0xFE};
    PutWide(out, text);
  } else {
    // Narrow units all came from single bytes, and the numbers are ASCII, so this cast loses
    // nothing.
    for (char16_t c : text) out.push_back(static_cast<unsigned char>(c));
  }
  b.swap(out);
}

// The text written again: UTF-16LE with and without its mark, UTF-16BE, UTF-8 with a mark, or
// single bytes.
void Reencode(Bytes& b, Rng& rng) {
  // A mark in a wide input is dropped by Units, so each case writes its own mark or none.
  const std::u16string text = Units(b);
  Bytes out;
  switch (rng.Below(5)) {
    case 0: out = {0xFF, 0xFE}; PutWide(out, text); break;
    case 1: PutWide(out, text); break;
    case 2:
      out = {0xFE, 0xFF};
      for (char16_t c : text) {
        out.push_back(static_cast<unsigned char>(c >> 8));
        out.push_back(static_cast<unsigned char>(c & 0xFF));
      }
      break;
    case 3:
      out = {0xEF, 0xBB, 0xBF};
      for (char16_t c : text) {
        if (c < 0x80) {
          out.push_back(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
          // Two bytes carry 11 bits: five in the lead byte, six in the continuation byte.
          out.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
          out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {  // surrogates too, each on its own, as a careless writer does
          out.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
          out.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
          out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
      }
      break;
    default:
      // Units above 0xFF cannot be written as single bytes and become '?'.
      for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<unsigned char>(c) : '?');
      break;
  }
  // A re-encoding that would pass the size limit is dropped, so the input keeps its old encoding.
  if (out.size() <= kMaxInputBytes) b.swap(out);
}

void LoneSurrogates(Bytes& b, Rng& rng) {
  if (!IsWide(b)) {
    // Wide text first, so the surrogate is one code unit of it.
    const std::u16string text = Units(b);
    Bytes wide{0xFF, 0xFE};
    PutWide(wide, text);
    // If the wide form would pass the size limit, the input is left as it was and no surrogate is
    // added.
    if (wide.size() > kMaxInputBytes) return;
    b.swap(wide);
  }
  const size_t count = 1 + rng.Below(3);
  for (size_t i = 0; i < count; ++i) {
    // A high (D800-DBFF) or low (DC00-DFFF) surrogate, each picked with equal odds, with a random
    // low ten bits.
    const char16_t unit = static_cast<char16_t>((rng.OneIn(2) ? 0xD800 : 0xDC00) + rng.Below(0x400));
    // TextOffset sees the wide input now, so each unit lands on a unit boundary after the mark.
    Insert(b, TextOffset(b, rng), Bytes{static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)});
  }
  // Appended with no size check, unlike the insertions above; Mutate's final cut covers it.
  if (rng.OneIn(3)) b.insert(b.end(), {0x00, 0xD8});  // a high surrogate as the last unit
}

void OverlongLine(Bytes& b, Rng& rng) {
  static constexpr size_t kLengths[] = {261, 300, 1024, 4096, 32767, 32768, 65536, 300000};
  static constexpr char16_t kFill[] = {u'A', u'=', u' ', u'\\', u'"', u'?', u'[', u'9', u'\t'};
  const size_t length = kLengths[rng.Below(std::size(kLengths))];
  std::u16string line;
  // Half the lines start with a key, so the long part is a value; the other half are bare filler.
  if (rng.OneIn(2)) line = rng.OneIn(2) ? u"count=" : u"Key=";
  line.append(length, kFill[rng.Below(std::size(kFill))]);
  // One in four lines has no line end, so it runs into whatever follows the insertion point.
  if (!rng.OneIn(4)) line += u"\r\n";
  // The whole line is dropped by Insert when it would pass the size limit, which can happen at
  // 300000 units in a wide input.
  Insert(b, LineStart(b, rng), Encoded(b, line));
}

void Nesting(Bytes& b, Rng& rng) {
  std::u16string text;
  // Between 1 and 20000 levels or repetitions.
  const size_t n = 1 + rng.Below(20000);
  switch (rng.Below(5)) {
    case 0: text.append(n, u'['); break;  // deep: an unclosed header
    case 1: text.append(n, u'['); text += u"S"; text.append(n, u']'); text += u"\r\n"; break;
    case 2:  // wide: sections
      // The 400000-unit bound stops the wide loops early; for example at about 7 units per line,
      // "Key=v\r\n" stops after about 57000 lines even though n is smaller.
      for (size_t i = 0; i < n && text.size() < 400000; ++i) text += u"[S" + std::u16string(1, u'0' + i % 10) + u"]\r\n";
      break;
    case 3:  // wide: keys of items, a slot far out among them
      for (size_t i = 0; i < n && text.size() < 400000; ++i) {
        std::string number = std::to_string(i);
        text += std::u16string(number.begin(), number.end()) + u"-Title=t\r\n";
      }
      // One key numbered far beyond the others after the dense run.
      text += u"999999999-Title=far\r\n";
      break;
    default:  // wide: the same key again and again
      for (size_t i = 0; i < n && text.size() < 400000; ++i) text += u"Key=v\r\n";
      break;
  }
  // Encoded keeps the input's width, so wide inputs get twice the bytes; Insert then drops text
  // that would pass the limit.
  Insert(b, LineStart(b, rng), Encoded(b, text));
}

void Splice(Bytes& b, const std::vector<Bytes>& corpus, Rng& rng) {
  // An empty corpus, or an empty chosen seed, leaves the input unchanged.
  if (corpus.empty()) return;
  const Bytes& other = corpus[rng.Below(corpus.size())];
  if (other.empty()) return;
  const size_t from = rng.Below(other.size());
  // The piece is 1 to 4096 bytes and never runs past the end of the other seed.
  const size_t length = 1 + rng.Below(std::min<size_t>(other.size() - from, 4096));
  const Bytes piece(other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + length));
  // Half the time the piece is inserted; it always is when it is longer than the input, since
  // overwriting needs room for it.
  if (rng.OneIn(2) || b.size() < length) {
    Insert(b, rng.Below(b.size() + 1), piece);
  } else {
    // Overwrites in place at an offset where the whole piece fits, so the size does not change.
    std::memcpy(b.data() + rng.Below(b.size() - length + 1), piece.data(), piece.size());
  }
}

void Chunks(Bytes& b, Rng& rng) {
  if (b.empty()) {
    // An empty input has nothing to cut or copy and gets a single random byte instead.
    b.push_back(static_cast<unsigned char>(rng.Next()));
    return;
  }
  const size_t at = rng.Below(b.size());
  // A chunk of 1 to 512 bytes that starts inside the input and ends by its end.
  const size_t length = 1 + rng.Below(std::min<size_t>(b.size() - at, 512));
  switch (rng.Below(3)) {
    // Deletes the chunk.
    case 0: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length)); break;
    case 1: {
      const Bytes copy(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
      // A copy is made first because inserting from the vector into itself would read bytes that
      // are moving.
      Insert(b, rng.Below(b.size() + 1), copy);
      break;
    }
    default: {
      Bytes noise(1 + rng.Below(64));
      for (auto& c : noise) c = static_cast<unsigned char>(rng.Next());
      // Random bytes go in where the chosen chunk starts, without regard to unit boundaries in
      // wide text.
      Insert(b, at, noise);
      break;
    }
  }
}

void Tokens(Bytes& b, Rng& rng) {
  static const char16_t* kTokens[] = {u"\0",  u"\r", u"\n", u"\r\n", u"=",   u"[",  u"]",    u";",   u"\"",
                                      u"?",   u"\\", u"%",  u"\x1a", u"..",  u"?-", u"?999", u"=\"", u"\r\n[",
                                      u"\t",  u" ",  u"\xFFFF", u"\xFEFF"};
  const size_t count = 1 + rng.Below(4);
  for (size_t i = 0; i < count; ++i) {
    const char16_t* t = kTokens[rng.Below(std::size(kTokens))];
    // u"\0" reads as an empty C string, so the NUL token is built as a one-unit string explicitly.
    std::u16string token = t[0] == 0 ? std::u16string(1, u'\0') : std::u16string(t);
    // Each token goes in at a unit boundary in the input's width.
    Insert(b, TextOffset(b, rng), Encoded(b, token));
  }
}

}  // namespace

Bytes Mutate(const Bytes& seed, const std::vector<Bytes>& corpus, Rng& rng) {
  Bytes b = seed;
  // One to four steps, each applied to the result of the one before.
  const size_t steps = 1 + rng.Below(4);
  for (size_t s = 0; s < steps; ++s) {
    // Thirteen cases: bit flips and field sets take two each, so each is chosen twice as often as
    // any other mutation.
    switch (rng.Below(13)) {
      case 0: case 1: FlipBits(b, rng); break;
      case 2: Truncate(b, rng); break;
      case 3: case 4: SetField(b, rng); break;
      case 5: ExtremeNumber(b, rng); break;
      case 6: Reencode(b, rng); break;
      case 7: LoneSurrogates(b, rng); break;
      case 8: OverlongLine(b, rng); break;
      case 9: Nesting(b, rng); break;
      case 10: Splice(b, corpus, rng); break;
      case 11: Chunks(b, rng); break;
      default: Tokens(b, rng); break;
    }
  }
  // Some steps grow past the limit without a check, so the result is cut here; this keeps the
  // header's promise.
  if (b.size() > kMaxInputBytes) b.resize(kMaxInputBytes);
  return b;
}
