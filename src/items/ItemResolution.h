// Items resolved from what they stand for: the Recycle Bin's pictures following the bin.
#pragma once

struct Dock;

// Shows the full or the empty picture on every Recycle Bin item, as the bin is.
void UpdateRecycleBinPictures(Dock& dock);
