#include "platform/TMessageDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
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

TMessageDialog::TMessageDialog(const QString& caption, const QString& text, Icon icon, QWidget* parent)
    : QDialog(parent), icon_(icon)
{
    setObjectName(QStringLiteral("TMessageDialog"));
    setWindowTitle(caption);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* row = new QHBoxLayout;
    if (icon == Icon::Error) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("icon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    textLabel_ = new QLabel(text, this);
    textLabel_->setObjectName(QStringLiteral("text"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    if (QScreen* screen = targetScreen()) {
        // A line breaks only where it would pass half the screen's width: the label is as
        // wide as the text laid out within that width (a word-wrapped label left to itself
        // would pick a narrow, tall shape and break short texts onto several lines).
        const int limit = screen->availableGeometry().width() / 2;
        const QRect laidOut = textLabel_->fontMetrics().boundingRect(QRect(0, 0, limit, QWIDGETSIZE_MAX),
                                                                     Qt::TextWordWrap, text);
        textLabel_->setMaximumWidth(limit);
        textLabel_->setMinimumWidth(qMin(laidOut.width() + 1, limit));
    }
    row->addWidget(textLabel_, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->setCenterButtons(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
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
