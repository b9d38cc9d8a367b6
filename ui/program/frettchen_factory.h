// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "monitor/frettchen.h"
#include "ui/form/monitor_factory.h"

namespace cellwarden::ui {

class FrettchenMonitor final : public Monitor {
 public:
  explicit FrettchenMonitor(std::shared_ptr<Frettchen> frettchen)
      : frettchen_(std::move(frettchen)) {}
  void RequestStop() override { frettchen_->RequestStop(); }
  bool Guarding() const override { return frettchen_->Guarding(); }
  const Frettchen& frettchen() const { return *frettchen_; }

 private:
  std::shared_ptr<Frettchen> frettchen_;
};

// Starts real monitor threads with the given services.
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
