// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/battery_class_windows.h"
#include "battery/battery_driver.h"
#include "monitor/base/unique_handle_windows.h"

namespace cellwarden::battery {

// The battery bays as the last listing gave them, each with its handle once a reading has opened
// it. A bay keeps its interface while batteries go in and out, and its tag query over the kept
// handle tells which; only an interface that comes or goes needs a listing.
class KeptBays {
 public:
  bool Listed() const { return listed_; }
  // Lists the interfaces anew; every handle kept so far is closed.
  void ListAnew();
  const std::vector<std::string>& Paths() const { return paths_; }
  // The handle of the bay at `path`, opened now when it is not open: INVALID_HANDLE_VALUE when
  // it does not open, nullopt when no bay is listed there.
  std::optional<HANDLE> Opened(const std::string& path);

 private:
  bool listed_ = false;
  std::vector<std::string> paths_;
  std::unique_ptr<UniqueFileHandle[]> handles_;  // one for each path; invalid until opened
};

// One reading's view of the kept bays: it lists them first when told to (the driver's reasons),
// and again when the walk over them shows that they may be out of date. One reading at a time
// has it; its devices last no longer than the reading.
class KeptBaysReading final : public BatteryDriver {
 public:
  KeptBaysReading(KeptBays& bays, bool list_first) : bays_(bays), list_now_(list_first) {}

  bool Listed() const { return listed_here_; }

  std::vector<std::string> BatteryPaths() override;
  std::unique_ptr<BatteryDevice> Open(const std::string& path) override;
  bool ListingInDoubt() override;

 private:
  KeptBays& bays_;
  bool list_now_;
  bool listed_here_ = false;
  TagNotes walk_;  // of the walk under way
};

}  // namespace cellwarden::battery
