// The smallest Qt program that shows one empty window; it reports its first
// paint through ZT_SHOWN_PROBE exactly as the program's start-up probe does.
// With --text the window also shows one line of bold text, so that the font
// set-up any window with text pays is in it too.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QWidget>
#include <cstring>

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
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    auto* line = new QLabel("Arcade Legends", &window);
    QFont bold = line->font();
    bold.setBold(true);
    line->setFont(bold);
    line->move(20, 20);
  }
  window.show();
  return app.exec();
}
