// SPDX-License-Identifier: MIT
// What a user could put together instead of Cellwarden: read voltage_now every five seconds and
// show it in a label. The benchmarks hold the program's running costs against this one's.
//
//   minimal_voltage_label [VOLTAGE_FILE]
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

namespace {

QString ReadMillivolts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("no battery");
  return QString::number(file.readAll().trimmed().toLongLong() / 1000) + QStringLiteral(" mV");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QStringLiteral("/sys/class/power_supply/BAT0/voltage_now");
  QLabel label;
  label.setMinimumWidth(200);
  const auto show_reading = [&] { label.setText(ReadMillivolts(path)); };
  show_reading();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, show_reading);
  timer.start(5000);
  label.show();
  return QApplication::exec();
}
