#include "startup/brisdelpvpref.h"

#include "platform/data/ConnectionDefaults.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDateField.h"
#include "platform/data/TFMTBCDField.h"
#include "platform/data/TIntegerField.h"
#include "platform/data/TSQLConnection.h"
#include "platform/data/TSQLQuery.h"
#include "platform/data/TSQLTable.h"
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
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

// Creates a data component (no widget) owned by the form, with its name.
template <class T>
T* createData(Tfquelmira& form, const char* name)
{
    auto* component = new T(&form);
    component->Name = QString::fromLatin1(name);
    return component;
}

// A field component of a client dataset: owned by the form, one of the dataset's fields.
template <class T>
T* field(Tfquelmira& form, TClientDataSet* dataSet, const char* fieldName, const QString& displayLabel)
{
    T* f = createData<T>(form, (dataSet->Name.toLatin1() + fieldName).constData());
    f->FieldName = QString::fromLatin1(fieldName);
    f->DisplayLabel = displayLabel;
    f->SetDataSet(dataSet);
    return f;
}

// The connection and the three dataset chains, all closed, in declaration order:
// posting (SQLQuery1 -> PRepArticulos -> CRepArticulos), closing adjustments (TAjuste ->
// PAjuste -> CAjuste with its field components -> DAjuste) and VAT rates (QTarifas ->
// Ptarifiva -> CTarifas). Client datasets find their provider by name among the form's
// components when they open, and fetch every row at once until told otherwise.
void createDataComponents(Tfquelmira& f)
{
    f.SQLQuery1 = createData<TSQLQuery>(f, "SQLQuery1");
    f.PRepArticulos = createData<TDataSetProvider>(f, "PRepArticulos");
    f.PRepArticulos->DataSet = f.SQLQuery1;
    f.PRepArticulos->Options = poAllowCommandText;
    f.CRepArticulos = createData<TClientDataSet>(f, "CRepArticulos");
    f.CRepArticulos->ProviderName = QStringLiteral("PRepArticulos");

    // The company connection: its parameter lines with the installation's default database,
    // user name and password, which CiaExit replaces before each login.
    f.Orbelon = createData<TSQLConnection>(f, "Orbelon");
    f.Orbelon->DriverName = QStringLiteral("Interbase");
    f.Orbelon->Params = ConnectionDefaults::Params();
    f.SQLQuery1->SQLConnection = f.Orbelon;

    f.TAjuste = createData<TSQLTable>(f, "TAjuste");
    f.TAjuste->SQLConnection = f.Orbelon;
    f.TAjuste->TableName = QStringLiteral("AJUSTE_CIERRE");
    f.TAjuste->GetMetadata = false;
    f.PAjuste = createData<TDataSetProvider>(f, "PAjuste");
    f.PAjuste->DataSet = f.TAjuste;
    f.PAjuste->UpdateMode = upWhereAll;
    f.CAjuste = createData<TClientDataSet>(f, "CAjuste");
    f.CAjuste->ProviderName = QStringLiteral("PAjuste");
    f.CAjusteAJCI_ID = field<TIntegerField>(f, f.CAjuste, "AJCI_ID", QString());
    f.CAjusteAJCI_ID->Required = true;
    f.CAjusteAJCI_FECINI = field<TDateField>(f, f.CAjuste, "AJCI_FECINI", QStringLiteral("F.Desde"));
    f.CAjusteAJCI_FECFIN = field<TDateField>(f, f.CAjuste, "AJCI_FECFIN", QStringLiteral("F.Hasta"));
    f.CAjusteAJCI_PORC = field<TFMTBCDField>(f, f.CAjuste, "AJCI_PORC", QStringLiteral("Porc"));
    f.CAjusteAJCI_FACTOR = field<TFMTBCDField>(f, f.CAjuste, "AJCI_FACTOR", QStringLiteral("Factor"));
    for (TFMTBCDField* decimal : {f.CAjusteAJCI_PORC, f.CAjusteAJCI_FACTOR}) {
        decimal->Precision = 15;
        decimal->Size = 4;
    }
    f.DAjuste = createData<TDataSource>(f, "DAjuste");
    f.DAjuste->SetDataSet(f.CAjuste);
    f.DAjuste->AutoEdit = true;

    f.Ptarifiva = createData<TDataSetProvider>(f, "Ptarifiva");
    f.Ptarifiva->Options = poAllowCommandText;
    f.CTarifas = createData<TClientDataSet>(f, "CTarifas");
    f.CTarifas->ProviderName = QStringLiteral("Ptarifiva");
    f.CTarifas->CommandText = QStringLiteral("SELECT DISTINCT TAIV_PORC FROM TARIFA_IVA");
    f.QTarifas = createData<TSQLQuery>(f, "QTarifas");
    f.QTarifas->SQLConnection = f.Orbelon;
    f.Ptarifiva->DataSet = f.QTarifas;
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
    createDataComponents(f);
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

    // Closing-adjustment panel, floating over both groups; hidden until F5. Its grid and
    // navigator show the rows of CAjuste through DAjuste.
    f.AdvPanel1 = windowed<TAdvPanel>(f, &f, "AdvPanel1", {24, 72, 305, 169}, 5);
    f.AdvPanel1->SetCaptionText(QStringLiteral("Tarifas"));
    f.DBGridEh2 = windowed<TDBGridEh>(f, f.AdvPanel1, "DBGridEh2", {1, 19, 303, 131}, 0, alClient);
    f.DBGridEh2->SetColumns({QStringLiteral("AJCI_FECINI"), QStringLiteral("AJCI_FECFIN"), QStringLiteral("AJCI_PORC"),
                             QStringLiteral("AJCI_FACTOR")});
    f.DBGridEh2->SetDataSource(f.DAjuste);
    f.DBNavigator1 = windowed<TDBNavigator>(f, f.AdvPanel1, "DBNavigator1", {1, 150, 303, 18}, 1, alBottom);
    f.DBNavigator1->SetVisibleButtons(NavigateButtons(nbFirst) | NavigateButtons(nbPrior) | NavigateButtons(nbNext)
                                      | NavigateButtons(nbLast) | NavigateButtons(nbInsert)
                                      | NavigateButtons(nbDelete) | NavigateButtons(nbCancel));
    f.DBNavigator1->SetDataSource(f.DAjuste);
    f.AdvPanel1->hide();
}

namespace {
template <class T>
void release(T*& component)
{
    delete component;
    component = nullptr;
}
}

void brisdelpvpref::ReleaseDataComponents(Tfquelmira& f)
{
    // Client datasets first: closing one drops its rows and resets its provider, which
    // closes its server-side dataset. Then the fields and data source, the providers, the
    // server-side datasets, and the connection last, which ends the login.
    release(f.CRepArticulos);
    release(f.CAjuste);
    release(f.CTarifas);
    release(f.DAjuste);
    release(f.CAjusteAJCI_ID);
    release(f.CAjusteAJCI_FECINI);
    release(f.CAjusteAJCI_FECFIN);
    release(f.CAjusteAJCI_PORC);
    release(f.CAjusteAJCI_FACTOR);
    release(f.PRepArticulos);
    release(f.PAjuste);
    release(f.Ptarifiva);
    release(f.SQLQuery1);
    release(f.TAjuste);
    release(f.QTarifas);
    release(f.Orbelon);
}
