// What a stored item needs that asks neither the dock nor the window system, made on a worker
// thread while the load makes the items' windows: the label picture of each title and the normal
// form of each command. The worker keeps a few items ahead of the load and stops when the load
// ends, however early (a quit).
#pragma once

#include "appearance/DockBitmap.h"
#include "config/Settings.h"

#include "appearance/Label.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StoredValues;

// One stored item as the worker made it. Title and Command are what it was made from: the item
// takes the label and the normal form only where its own title and command are the same.
struct PreparedItem {
  bool Made = false;
  std::wstring Title;
  DockBitmap Label;
  LabelLook Look;  // what the label was made for
  bool HasNormalCommand = false;
  std::wstring Command;
  std::wstring NormalCommand;
};

class ItemPrework {
public:
  // Starts the worker on items 0 .. count-1 of the values of the items key. The values must
  // outlive this object; the settings are copied. Labels are made with the given look.
  ItemPrework(const StoredValues& values, int count, const DockSettings& settings, const LabelLook& look);
  ~ItemPrework();  // stops the worker and waits for it
  ItemPrework(const ItemPrework&) = delete;
  ItemPrework& operator=(const ItemPrework&) = delete;

  // Item n as the worker made it, waited for (the load takes the items in order); null when the
  // worker did not make it.
  PreparedItem* Take(int n);

private:
  void Run();

  const StoredValues& values_;
  const int count_;
  const DockSettings settings_;
  const LabelLook look_;
  std::vector<PreparedItem> items_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int made_ = 0;     // items 0 .. made_-1 are made
  int wanted_ = 0;   // the item the load takes next
  bool stop_ = false;
  bool ended_ = false;  // the worker has returned
  std::thread worker_;
};
