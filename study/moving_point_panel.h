#pragma once
// The moving point's panel: whether the point moves along the disk, along
// which path, and by which relative law. It only forwards what the user sets
// to the window's core, which holds it; a law that does not read is reported
// and marked as a field is.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace cm {

class TForm1;

class MovingPointPanel : public QDialog {
    Q_OBJECT
  public:
    MovingPointPanel(TForm1& form, QWidget* parent);

    QCheckBox* onBox() const { return on_; }
    QRadioButton* rimButton() const { return rim_; }
    QRadioButton* radiusButton() const { return radius_; }
    QLineEdit* lawEdit() const { return law_; }

  signals:
    // The option was turned on or off.
    void switched(bool on);

  private:
    void updateEnabled();

    TForm1& form_;
    QCheckBox* on_ = nullptr;
    QRadioButton* rim_ = nullptr;
    QRadioButton* radius_ = nullptr;
    QLineEdit* law_ = nullptr;
};

} // namespace cm
