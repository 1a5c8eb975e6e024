#include "items/ItemPrework.h"

#include "appearance/Label.h"
#include "base/Paths.h"
#include "config/SettingsStore.h"
#include "items/Items.h"

#include <algorithm>

namespace {

// How far the worker runs ahead of the load: enough to never keep it waiting, few enough that a
// quit during the load wastes little.
constexpr int kAhead = 16;

}  // namespace

ItemPrework::ItemPrework(const StoredValues& values, int count, const DockSettings& settings, const LabelLook& look)
    : values_(values), count_(std::max(count, 0)), settings_(settings), look_(look), items_(static_cast<size_t>(count_)) {
  if (count_ > 0) worker_ = std::thread([this] { Run(); });
}

ItemPrework::~ItemPrework() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

PreparedItem* ItemPrework::Take(int n) {
  if (n < 0 || n >= count_) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  wanted_ = std::max(wanted_, n);
  changed_.notify_all();
  changed_.wait(lock, [&] { return made_ > n || ended_; });
  return made_ > n && items_[static_cast<size_t>(n)].Made ? &items_[static_cast<size_t>(n)] : nullptr;
}

void ItemPrework::Run() {
  try {
    // One font family for every label: the settings do not change during the load.
    const std::unique_ptr<Gdiplus::FontFamily> family = FindLabelFontFamily(settings_.FontName);
    for (int n = 0; n < count_; ++n) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || n < wanted_ + kAhead; });
        if (stop_) break;
      }
      PreparedItem item;
      // A separator is made without either (ReadStoredItem).
      if (values_.ReadInt(StoredItemKey(n, L"-IsSeparator"), 0) == 0) {
        item.Title = values_.ReadString(StoredItemKey(n, L"-Title"), L"");
        item.Label = RenderLabelPicture(item.Title, settings_, family.get(), look_);
        item.Look = look_;
        item.Command = values_.ReadString(StoredItemKey(n, L"-Command"), L"");
        // The Recycle Bin's token becomes the bin's path first, which only the dock asks for.
        if (item.Command != L"[RecycleBin]") {
          item.NormalCommand = NormalizePath(item.Command, false);
          item.HasNormalCommand = true;
        }
        item.Made = true;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        items_[static_cast<size_t>(n)] = std::move(item);
        made_ = n + 1;
      }
      changed_.notify_all();
    }
  } catch (...) {
    // What is not made here, the load makes itself.
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}
