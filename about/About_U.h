#pragma once
// The About box: the program's and the current skin's credits as links,
// dressed in the current skin each time it opens.
#include <QLabel>
#include <QPushButton>
#include <string>
#include "framework/Form.h"
#include "framework/Image.h"
#include "support/SkinLook.h"

class TKvbActiveLabel;

class TF_About final : public fw::TForm {
  Q_OBJECT
 public:
  TF_About();
  ~TF_About() override;

  void FormCreate() override { InitAll(this); }
  void FormActivate() override { GetInfoz(this); }

  // Controls, from back to front.
  fw::TImage* Back;
  fw::TImage* img;
  QLabel* L_T;
  QLabel* L_EMu;
  QLabel* Label1;
  TKvbActiveLabel* KALBY;
  TKvbActiveLabel* KALURL;
  QLabel* L_CS;
  QLabel* Label3;
  TKvbActiveLabel* KALBYS;
  TKvbActiveLabel* KALURLS;
  QPushButton* B_OK;

  /// Creation: black window, the background image over the whole client area.
  void InitAll(QObject* sender);
  /// Activation: texts and link targets, width, the centred button, the
  /// skin's About picture and background tile.
  void GetInfoz(QObject* sender);
  /// The OK button: closes the window, which ends its modal display.
  void HideWin(QObject* sender);
  /// A skin applied: its colours now, its highlighted picture at the next opening.
  void ApplySkinLook(const SkinLook& look);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  fw::TPicture skinPicture_;  // the skin's highlighted picture
};

/// The emulator version the program is made for, as the About box shows it.
inline constexpr const char* kEmulatorVersionText = "for Zentrox v2.0d";

/// A "mailto:" target for `address` with the subject `subject`, both
/// percent-encoded, so that neither can add fields of its own to the link.
std::string MailToTarget(const std::string& address, const std::string& subject);

/// Lays the background tile of a skin's highlighted picture (its top-right
/// 127 x 127 square, stretched to 128 x 128) over `width` x `height` of `target`.
void LayBackgroundTile(fw::TImage& target, const fw::TBitmap& source, int width, int height);

extern TF_About* F_About;
