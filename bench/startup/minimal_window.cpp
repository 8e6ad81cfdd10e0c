// The smallest Qt program that shows one empty window; it reports its first
// paint through ZT_SHOWN_PROBE exactly as the program's start-up probe does.
#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QWidget>

class EmptyWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (reported_) return;
    reported_ = true;
    QFile probe(qEnvironmentVariable("ZT_SHOWN_PROBE"));
    if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) probe.write("shown\n");
  }

 private:
  bool reported_ = false;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  EmptyWindow window;
  window.setWindowTitle("Minimal");
  window.resize(640, 430);
  window.show();
  return app.exec();
}
