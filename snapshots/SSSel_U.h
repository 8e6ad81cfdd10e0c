#pragma once
// The thumbnail assignment window: the viewer's snapshot becomes the
// thumbnail of one of the games of the ROM list.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>
#include "framework/Form.h"
#include "framework/Image.h"

class TF_PIC_SEL final : public fw::TForm {
  Q_OBJECT
 public:
  TF_PIC_SEL();

  void FormCreate() override { InitAll(this); }
  void FormActivate() override { Update(this); }

  // Controls, from back to front.
  fw::TImage* Back;
  QLabel* L_S;
  QComboBox* CB_GAME;
  QPushButton* B_OK;
  QPushButton* B_CANCEL;

  /// Creation: the background fills the window behind everything.
  void InitAll(QObject* sender);
  /// Activation: the viewer's list read again, the titles of the ROM list
  /// offered, the first one selected.
  void Update(QObject* sender);
  /// Writes the viewer's picture as ThumbDir + title + ".GiF" and says so.
  void SaveThumb(QObject* sender);
  /// Closes the window, which ends its modal display.
  void HideProc(QObject* sender);

  /// The comment stored in the thumbnail of the game `title`.
  static std::string ThumbComment(const std::string& title);

  /// Where the titles come from: the archive names of the ROM list.
  void SetGameNames(std::function<std::vector<std::string>()> names) { gameNames_ = std::move(names); }
  /// The title offered for an archive name (the list's full name); without, its GameTitle.
  /// The thumbnail is written under the GameTitle all the same: it is looked up by that first.
  void SetShownTitle(std::function<std::string(const std::string&)> shown) { shownTitle_ = std::move(shown); }
  /// The archive name of the game that left the viewer's screenshot, "" when not known: it is preselected.
  void SetShotGame(std::function<std::string()> game) { shotGame_ = std::move(game); }
  /// Shows the snapshot viewer's skin background and the heading in `heading`.
  void ShowSkinBackground(const fw::TBitmap& background, const QColor& heading);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<std::vector<std::string>()> gameNames_;
  std::function<std::string(const std::string&)> shownTitle_;
  std::function<std::string()> shotGame_;
  std::vector<std::string> fileTitles_;  // the thumbnail name of each item
};

extern TF_PIC_SEL* F_PIC_SEL;
