// The start-up benchmark's baseline: a plain Qt window holding the texts the tool's window
// shows when it opens, at the same places and in the same fonts (the faces the tool's font
// substitutes resolve to: Liberation Sans, and Liberation Sans Narrow on the buttons and
// the revision label), with standard Qt widgets and nothing else: no pictures, no window
// icon, no settings read (the server names come as arguments), no data components and no
// hidden panels. Its date fields are plain QDateEdits without a calendar pop-up.
//
// Usage: plain_window [server...]

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QFont pixelFont(const char* family, int pixels)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    return font;
}

void label(QWidget* parent, int left, int top, const QString& text)
{
    (new QLabel(text, parent))->move(left, top);
}

QDateEdit* date(QWidget* parent, const QRect& geometry)
{
    auto* edit = new QDateEdit(QDate(2003, 1, 20), parent);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setGeometry(geometry);
    return edit;
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvanda"));
    window.resize(346, 284);
    window.setFont(pixelFont("Liberation Sans", 11));

    auto* description = new QLabel(
        QStringLiteral("Este programa genera la contabilización de las ventas diarias de un punto de venta y con "
                       "el prefijo especificado."),
        &window);
    description->setWordWrap(true);
    description->setGeometry(16, 6, 333, 49);

    auto* origin = new QGroupBox(QStringLiteral("Origen:"), &window);
    origin->setGeometry(0, 57, 346, 105);
    label(origin, 16, 16, QStringLiteral("Servidor : "));
    label(origin, 16, 40, QStringLiteral("Usuario : "));
    label(origin, 17, 64, QStringLiteral("Clave : "));
    label(origin, 17, 88, QStringLiteral("Compañía:"));
    auto* servers = new QComboBox(origin);
    for (int i = 1; i < argc; ++i)
        servers->addItem(QString::fromLocal8Bit(argv[i]));
    servers->setGeometry(76, 8, 120, 21);
    (new QLineEdit(origin))->setGeometry(76, 32, 97, 21);
    auto* password = new QLineEdit(origin);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(76, 56, 97, 21);
    (new QLineEdit(origin))->setGeometry(76, 80, 45, 21);

    auto* parameters = new QGroupBox(QStringLiteral("Parámetros "), &window);
    parameters->setGeometry(0, 162, 346, 69);
    label(parameters, 8, 24, QStringLiteral("Desde:"));
    date(parameters, {45, 16, 89, 21});
    label(parameters, 136, 23, QStringLiteral("Hasta:"));
    date(parameters, {173, 15, 89, 21});
    label(parameters, 136, 48, QStringLiteral("Prefijo:"));
    (new QLineEdit(parameters))->setGeometry(173, 42, 49, 21);

    const QFont narrow = pixelFont("Liberation Sans Narrow", 11);
    auto* run = new QPushButton(QStringLiteral("F2: Ejecutar"), &window);
    run->setGeometry(37, 233, 65, 50);
    run->setFont(narrow);
    run->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Esc: Cancelar"), &window);
    cancel->setGeometry(205, 233, 65, 50);
    cancel->setFont(narrow);
    auto* revision = new QLabel(QStringLiteral("Rev:2023/03/30"), &window);
    revision->setFont(narrow);
    revision->move(275, 232);

    window.show();
    return app.exec();
}
