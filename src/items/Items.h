// Loading the item list at start-up, with the default item set of a first run.
#pragma once

struct Dock;

// The maker's pages behind default items 8 and 9.
inline constexpr const wchar_t* kHomePageUrl = L"https://zelvane.org/";
inline constexpr const wchar_t* kShopPageUrl = L"https://zelvane.org/support";

void LoadItems(Dock& dock, bool keepItems);
void BuildDefaultItems(Dock& dock);
