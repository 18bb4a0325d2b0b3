#include "startup/brisdelpvpref.h"

#include "platform/TAdvPanel.h"
#include "platform/TComboBox.h"
#include "platform/TDateTimePicker.h"
#include "platform/TEdit.h"
#include "platform/TGroupBox.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TSpeedButton.h"
#include "startup/Pictures.h"
#include "startup/Tfquelmira.h"

#include <QImage>

namespace {
// Creates a component owned by the form, with its name, inside parent.
template <class T>
T* create(Tfquelmira& form, QWidget* parent, const char* name)
{
    auto* component = new T(&form, parent);
    component->Name = QString::fromLatin1(name);
    component->setObjectName(component->Name);
    return component;
}

// The window's two font families are not found on this platform; these have their widths
// (the first one installed is used).
void registerFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
                                QStringLiteral("DejaVu Sans Condensed")});
}

// Fonts are given in pixels, so they look the same on any screen.
QFont pixelFont(const char* family, int pixels)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

TLabel* label(Tfquelmira& form, QWidget* parent, const char* name, int left, int top, const QString& caption)
{
    TLabel* l = create<TLabel>(form, parent, name);
    l->move(left, top);
    l->SetCaption(caption);
    return l;
}

// A windowed control at its place, with its position in the tab order and its alignment.
template <class T>
T* windowed(Tfquelmira& form, QWidget* parent, const char* name, const QRect& geometry, int tabOrder,
            TAlign align = alNone)
{
    T* control = create<T>(form, parent, name);
    control->setGeometry(geometry);
    control->TabOrder = tabOrder;
    control->Align = align;
    return control;
}

TSpeedButton* speedButton(Tfquelmira& form, QWidget* parent, const char* name, int left, const QString& caption,
                          const QImage& glyph)
{
    TSpeedButton* b = create<TSpeedButton>(form, parent, name);
    b->setGeometry(left, 2, 65, 50);
    b->setText(caption);
    b->SetGlyph(glyph);
    b->Flat = true;
    b->Spacing = 0;
    b->setFont(pixelFont("Arial Narrow", 11));
    return b;
}

// The two date pickers start on 20 January 2003 at 06:44:23.280 (the stored value 37641.280825).
const QDateTime kDesignedDate(QDate(2003, 1, 20), QTime(6, 44, 23, 280));
}

void brisdelpvpref::CreateComponents(Tfquelmira& f)
{
    registerFontSubstitutes();
    f.setWindowTitle(QStringLiteral("Corvanda"));
    f.resize(346, 284);
    f.Position = TForm::poDesktopCenter;
    f.setFont(pixelFont("MS Sans Serif", 11));
    f.KeyPreview = true;
    f.OnCreate = [&f](TObject* sender) { f.FormCreate(sender); };
    f.OnClose = [&f](TObject* sender, TCloseAction& action) { f.FormClose(sender, action); };
    f.OnKeyDown = [&f](TObject* sender, quint16& key, TShiftState shift) { f.FormKeyDown(sender, key, shift); };
    auto enterToTab = [&f](TObject* sender, QChar& key) { f.Enteratab(sender, key); };
    auto companyExit = [&f](TObject* sender) { f.CiaExit(sender); };

    // Button bar.
    f.Panel1 = windowed<TPanel>(f, &f, "Panel1", {0, 231, 346, 53}, 2, alBottom);
    f.SpeedButton2 = speedButton(f, f.Panel1, "SpeedButton2", 205, QStringLiteral("Esc: Cancelar"), Pictures::CancelGlyph());
    f.SpeedButton2->OnClick = [&f](TObject* sender) { f.SpeedButton2Click(sender); };
    f.SpeedButton3 = speedButton(f, f.Panel1, "SpeedButton3", 37, QStringLiteral("F2: Ejecutar"), Pictures::RunGlyph());
    f.SpeedButton3->setEnabled(false);
    f.SpeedButton3->OnClick = [&f](TObject* sender) { f.SpeedButton3Click(sender); };
    f.Label7 = create<TLabel>(f, f.Panel1, "Label7");
    f.Label7->setFont(pixelFont("Arial Narrow", 11));
    f.Label7->move(275, 1);
    f.Label7->SetCaption(QStringLiteral("Rev:2023/03/30"));

    // Parameters: date range and invoice prefix.
    f.GroupBox2 = windowed<TGroupBox>(f, &f, "GroupBox2", {0, 162, 346, 69}, 1, alClient);
    f.GroupBox2->setTitle(QStringLiteral("Parámetros "));
    f.Label4 = label(f, f.GroupBox2, "Label4", 8, 24, QStringLiteral("Desde:"));
    f.EFecIni = windowed<TDateTimePicker>(f, f.GroupBox2, "EFecIni", {45, 16, 89, 21}, 0);
    f.EFecIni->SetDateTime(kDesignedDate);
    f.EFecIni->OnKeyPress = enterToTab;
    f.EFecFin = windowed<TDateTimePicker>(f, f.GroupBox2, "EFecFin", {173, 15, 89, 21}, 1);
    f.EFecFin->SetDateTime(kDesignedDate);
    f.EFecFin->OnKeyPress = enterToTab;
    f.Label10 = label(f, f.GroupBox2, "Label10", 136, 23, QStringLiteral("Hasta:"));
    f.Label11 = label(f, f.GroupBox2, "Label11", 136, 48, QStringLiteral("Prefijo:"));
    f.Pref = windowed<TEdit>(f, f.GroupBox2, "Pref", {173, 42, 49, 21}, 2);
    f.Pref->OnExit = companyExit;

    // Description.
    f.Panel2 = windowed<TPanel>(f, &f, "Panel2", {0, 0, 346, 57}, 3, alTop);
    f.Label2 = create<TLabel>(f, f.Panel2, "Label2");
    f.Label2->AutoSize = false;
    f.Label2->setWordWrap(true);
    f.Label2->setGeometry(16, 6, 333, 49);
    f.Label2->SetCaption(QStringLiteral("Este programa genera la contabilización de las ventas diarias de un punto "
                                        "de venta y con el prefijo especificado."));

    // Origin: server, login and company.
    f.GroupBox1 = windowed<TGroupBox>(f, &f, "GroupBox1", {0, 57, 346, 105}, 0, alTop);
    f.GroupBox1->setTitle(QStringLiteral("Origen:"));
    f.Label5 = label(f, f.GroupBox1, "Label5", 16, 16, QStringLiteral("Servidor : "));
    f.Label8 = label(f, f.GroupBox1, "Label8", 16, 40, QStringLiteral("Usuario : "));
    f.Label9 = label(f, f.GroupBox1, "Label9", 17, 64, QStringLiteral("Clave : "));
    f.Label6 = label(f, f.GroupBox1, "Label6", 17, 88, QStringLiteral("Compañía:"));
    f.Servidor = windowed<TComboBox>(f, f.GroupBox1, "Servidor", {76, 8, 120, 21}, 0);
    f.Servidor->OnKeyPress = enterToTab;
    f.Tusua = windowed<TEdit>(f, f.GroupBox1, "Tusua", {76, 32, 97, 21}, 1);
    f.Tusua->OnKeyPress = enterToTab;
    f.TClave = windowed<TEdit>(f, f.GroupBox1, "TClave", {76, 56, 97, 21}, 2);
    f.TClave->SetPasswordChar(QLatin1Char('*'));
    f.TClave->OnKeyPress = enterToTab;
    f.Cia = windowed<TEdit>(f, f.GroupBox1, "Cia", {76, 80, 45, 21}, 3);
    f.Cia->OnExit = companyExit;
    f.Cia->OnKeyPress = enterToTab;

    // Status panel, floating over the origin group; hidden until a long call runs.
    f.Panel5 = windowed<TPanel>(f, &f, "Panel5", {8, 66, 337, 41}, 4);
    f.Panel5->BevelInner = TPanel::bvLowered;
    f.Panel5->setFont(pixelFont("MS Sans Serif", 13));
    QPalette navy = f.Panel5->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    f.Panel5->setPalette(navy);
    f.Panel5->SetCaption(QStringLiteral("Generando informe. espere un momento..."));
    f.Panel5->hide();

    // Closing-adjustment panel, floating over both groups; hidden until F5.
    f.AdvPanel1 = windowed<TAdvPanel>(f, &f, "AdvPanel1", {24, 72, 305, 169}, 5);
    f.AdvPanel1->SetCaptionText(QStringLiteral("Tarifas"));
    f.AdvPanel1->hide();
}
