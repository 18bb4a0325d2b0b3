#pragma once

#include <QDialog>

class QLabel;

// A modal box with a caption, an optional error or question icon, a text wrapped at half
// the screen's width and centred on the screen; with one "OK" button that Enter and Esc
// both press, or with "OK" (pressed by Enter, accepts) and "Cancel" (pressed by Esc,
// rejects). The box is wide enough for its whole caption in the title bar.
class TMessageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Error, Question };
    enum class Buttons { Ok, OkCancel };
    TMessageDialog(const QString& caption, const QString& text, Icon icon, Buttons buttons = Buttons::Ok,
                   QWidget* parent = nullptr);

    QString text() const;
    Icon icon() const { return icon_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* textLabel_ = nullptr;
    Icon icon_;
};
