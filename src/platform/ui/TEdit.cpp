/*
 * A one-line edit with no length limit and single-line paste. Its password mode sets a proxy of
 * the current style that answers the password-character hint with the chosen character.
 */
#include "platform/ui/TEdit.h"

#include "platform/ui/SingleLinePaste.h"

#include <QProxyStyle>
#include <QStyle>
#include <limits>

namespace {
// The application's style, but with the edit's own password character.
class PasswordCharStyle : public QProxyStyle {
public:
    PasswordCharStyle(const QString& baseStyle, QChar passwordChar)
        : QProxyStyle(baseStyle), passwordChar_(passwordChar)
    {
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return passwordChar_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar passwordChar_;
};
}

TEdit::TEdit(TComponent* owner, QWidget* parent) : QLineEdit(parent), TWinControl(owner)
{
    TabStop = true;
    // Raises QLineEdit's default limit of 32767 characters to the largest int.
    setMaxLength(std::numeric_limits<int>::max());
    SingleLinePaste::Install(this);
}

void TEdit::SetPasswordChar(QChar passwordChar)
{
    if (passwordChar.isNull()) {
        setEchoMode(Normal);
        return;
    }
    auto* passwordStyle = new PasswordCharStyle(style()->name(), passwordChar);
    // The style is parented to the edit, so it is deleted with it. A null character later only
    // restores normal echo and leaves this style in place.
    passwordStyle->setParent(this);
    setStyle(passwordStyle);
    setEchoMode(Password);
}
