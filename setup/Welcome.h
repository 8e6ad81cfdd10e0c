#pragma once
// The welcome window of a first start (no settings yet): what the program
// is and needs, whether DOSBox is there, and two ways on: the setup window
// or the demo games.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

class TF_Welcome final : public QDialog {
  Q_OBJECT
 public:
  enum class Choice { SetUp, Demo };

  /// `dosbox`: the DOSBox found (empty when none); `demoDir`: where the demo
  /// games would be made.
  TF_Welcome(const std::string& dosbox, const std::string& demoDir);

  QLabel* L_Text;
  QPushButton* B_SetUp;
  QPushButton* B_Demo;

  /// The way on the user took; closing the window is "Set up".
  Choice Chosen() const { return chosen_; }

 private:
  Choice chosen_ = Choice::SetUp;
};

/// The welcome text for these findings (rich text).
std::string WelcomeText(const std::string& dosbox, const std::string& demoDir);
