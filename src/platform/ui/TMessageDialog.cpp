#include "platform/ui/TMessageDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QScreen* targetScreen()
{
    if (QWidget* w = QApplication::activeWindow())
        if (w->screen())
            return w->screen();
    return QGuiApplication::primaryScreen();
}
}

TMessageDialog::TMessageDialog(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                               QWidget* parent)
    : QDialog(parent), icon_(icon)
{
    setObjectName(QStringLiteral("TMessageDialog"));
    setWindowTitle(caption);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* row = new QHBoxLayout;
    if (icon != Icon::None) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        const QStyle::StandardPixmap picture =
            icon == Icon::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxQuestion;
        iconLabel->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    textLabel_ = new QLabel(text, this);
    textLabel_->setObjectName(QStringLiteral("text"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    if (QScreen* screen = targetScreen()) {
        // Lines are wrapped at half the screen's width, and only there: a text whose longest
        // line fits stays on one line each.
        const int limit = screen->availableGeometry().width() / 2;
        int longest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            longest = qMax(longest, textLabel_->fontMetrics().horizontalAdvance(line) + 1);
        textLabel_->setMinimumWidth(qMin(longest, limit));
        textLabel_->setMaximumWidth(limit);
    }
    row->addWidget(textLabel_, 1);

    auto* buttonBox = new QDialogButtonBox(this);
    QPushButton* ok = buttonBox->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (buttons == Buttons::OkCancel) {
        // Esc rejects a QDialog by itself, which is what Cancel does.
        QPushButton* cancel = buttonBox->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("Cancel"));
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    buttonBox->setCenterButtons(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttonBox);
    // The title bar shows the caption between the window's icon and its buttons: the box
    // is at least as wide as the caption in the title bar's font (bold, as window managers
    // mostly write it) with room for the icon and three buttons, so that the whole
    // caption shows however short the text.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QMargins margins = layout->contentsMargins();
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption) + 5 * titleBar;
    layout->addItem(new QSpacerItem(captionWidth - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                    QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TMessageDialog::text() const
{
    return textLabel_->text();
}

void TMessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Esc already rejects a QDialog; centring happens once the size is known.
    if (QScreen* screen = targetScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}
