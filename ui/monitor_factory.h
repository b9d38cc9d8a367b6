#pragma once

#include <memory>

#include "monitor/frettchen.h"

namespace cellwarden::ui {

// A monitoring run as the window keeps it: only to send it the stop request.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void RequestStop() = 0;
};

// How the window starts monitors. Runs on the UI thread; throws what the monitor's creation
// throws.
class MonitorFactory {
 public:
  virtual ~MonitorFactory() = default;
  virtual std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                          const MonitorDisplay& display) = 0;
};

class FrettchenMonitor final : public Monitor {
 public:
  explicit FrettchenMonitor(std::shared_ptr<Frettchen> frettchen)
      : frettchen_(std::move(frettchen)) {}
  void RequestStop() override { frettchen_->RequestStop(); }
  const Frettchen& frettchen() const { return *frettchen_; }

 private:
  std::shared_ptr<Frettchen> frettchen_;
};

// Starts real monitor threads with the program's services.
class FrettchenFactory final : public MonitorFactory {
 public:
  explicit FrettchenFactory(MonitorServices services) : services_(std::move(services)) {}
  std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                  const MonitorDisplay& display) override {
    return std::make_shared<FrettchenMonitor>(Frettchen::Create(settings, display, services_));
  }

 private:
  const MonitorServices services_;
};

}  // namespace cellwarden::ui
