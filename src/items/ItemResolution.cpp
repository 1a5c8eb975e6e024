// Stand-in until item resolution is built: Recycle Bin items keep the picture they have.
#include "items/ItemResolution.h"

void UpdateRecycleBinPictures(Dock&) {}
