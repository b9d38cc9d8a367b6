// SPDX-License-Identifier: MIT
#include "ui/window/message_boxes_linux.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <future>
#include <memory>

namespace cellwarden::ui {
namespace {

// Boxes have no parent, so they are centred on the screen rather than on the window. The OK
// button shows its text only.
void PlainOkButton(QMessageBox& box) { box.button(QMessageBox::Ok)->setIcon(QIcon()); }

// On the UI thread: shows a box that leaves the window usable; `closed` runs when it goes.
void ShowModeless(const std::string& title, const std::string& text, std::function<void()> closed) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(title),
                              QString::fromStdString(text), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  PlainOkButton(*box);
  if (closed) QObject::connect(box, &QObject::destroyed, std::move(closed));
  box->show();
}

bool OnUiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

void ShowModal(QMessageBox::Icon icon, const std::string& title, const std::string& text) {
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  PlainOkButton(box);
  box.exec();
}

}  // namespace

void QtAlarmMessageBoxes::Show(const std::string& text) {
  if (OnUiThread()) {
    QEventLoop until_closed;
    ShowModeless(title_, text, [&until_closed] { until_closed.quit(); });
    until_closed.exec();
    return;
  }
  auto closed = std::make_shared<std::promise<void>>();
  std::future<void> waiting = closed->get_future();
  const bool posted = ui_.Post([title = title_, text, closed] {
    ShowModeless(title, text, [closed] { closed->set_value(); });
  });
  if (posted) waiting.wait();
}

void QtAlarmMessageBoxes::ShowWithoutWaiting(const std::string& text) {
  ui_.Post([title = title_, text] { ShowModeless(title, text, {}); });
}

void QtFormDialogs::ShowMessage(const std::string& text) {
  BeforeBox();
  ShowModal(QMessageBox::NoIcon, title_, text);
}

void QtFormDialogs::ShowError(const std::string& text) {
  BeforeBox();
  ShowModal(QMessageBox::Critical, title_, text);
}

}  // namespace cellwarden::ui
