// The readers of outside data the fuzz driver feeds: each takes the bytes of one input and
// hands them to the dock's own entry point for that kind of data (through a file of the work
// folder where the entry point only takes a path).
#pragma once

#include "Mutate.h"

#include <functional>
#include <string>
#include <vector>

struct FuzzFolders {
  std::wstring Work;    // the driver's own folder, its current folder; inputs are written here
  std::wstring Seeds;   // seeds the driver makes (shortcuts, drop blocks, settings), in Work
  std::wstring Stage;   // the staged program folder
  std::wstring Source;  // the source tree (test fixtures)
  std::wstring Binary;  // the build folder (built fixtures)
};

struct FuzzReader {
  std::wstring Name;
  // Reaches the platform's own decoders (GDI+, LoadLibraryEx, the shell's shortcut parser):
  // fed in child processes, whose crashes outside the program's code count apart.
  bool Platform = false;
  std::function<std::vector<Bytes>()> Seeds;
  std::function<void(const Bytes&)> Feed;
  // Puts the input where the reader finds it (the registry), before the watchdog's clock starts.
  std::function<void(const Bytes&)> Prepare;
};

// Writes the seeds the driver makes itself into folders.Seeds (once per work folder).
void MakeGeneratedSeeds(const FuzzFolders& folders);

std::vector<FuzzReader> MakeReaders(const FuzzFolders& folders);
