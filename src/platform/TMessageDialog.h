#pragma once

#include <QDialog>

class QLabel;

// A modal box with a caption, an optional error icon, a text wrapped at half the screen's
// width and one "OK" button that Enter and Esc both press; centred on the screen.
class TMessageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Error };
    TMessageDialog(const QString& caption, const QString& text, Icon icon, QWidget* parent = nullptr);

    QString text() const;
    Icon icon() const { return icon_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* textLabel_ = nullptr;
    Icon icon_;
};
