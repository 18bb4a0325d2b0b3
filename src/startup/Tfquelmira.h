#pragma once

#include "platform/TCloseAction.h"
#include "platform/TForm.h"
#include "platform/TShiftState.h"

#include <QStringList>
#include <memory>

class TObject;
class TComponent;
// Visual controls.
class TPanel;
class TSpeedButton;
class TGroupBox;
class TLabel;
class TDateTimePicker;
class TComboBox;
class TEdit;
class TAdvPanel;
class TDBGridEh;
class TDBNavigator;
// Data components.
class TSQLQuery;
class TSQLTable;
class TSQLConnection;
class TDataSetProvider;
class TClientDataSet;
class TIntegerField;
class TDateField;
class TFMTBCDField;
class TDataSource;

// The tool's one window. Its components are built by brisdelpvpref (the window's layout),
// each owned by the window; the data components are released with the window, which saves
// nothing. The grid and navigator of the adjustment panel are not built yet and stay null.
class Tfquelmira : public TForm {
    Q_OBJECT
public:
    explicit Tfquelmira(QWidget* parent = nullptr);
    ~Tfquelmira() override;

    // Components, in declaration order.
    TSQLQuery* SQLQuery1 = nullptr;
    TPanel* Panel1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label4 = nullptr;
    TDateTimePicker* EFecIni = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label2 = nullptr;
    TDataSetProvider* PRepArticulos = nullptr;
    TClientDataSet* CRepArticulos = nullptr;
    TSQLConnection* Orbelon = nullptr;
    TPanel* Panel5 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label6 = nullptr;
    TComboBox* Servidor = nullptr;
    TEdit* Tusua = nullptr;
    TEdit* TClave = nullptr;
    TEdit* Cia = nullptr;
    TDateTimePicker* EFecFin = nullptr;
    TLabel* Label10 = nullptr;
    TSQLTable* TAjuste = nullptr;
    TDataSetProvider* PAjuste = nullptr;
    TClientDataSet* CAjuste = nullptr;
    TIntegerField* CAjusteAJCI_ID = nullptr;
    TDateField* CAjusteAJCI_FECINI = nullptr;
    TDateField* CAjusteAJCI_FECFIN = nullptr;
    TFMTBCDField* CAjusteAJCI_PORC = nullptr;
    TFMTBCDField* CAjusteAJCI_FACTOR = nullptr;
    TDataSource* DAjuste = nullptr;
    TAdvPanel* AdvPanel1 = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDataSetProvider* Ptarifiva = nullptr;
    TClientDataSet* CTarifas = nullptr;
    TSQLQuery* QTarifas = nullptr;
    TLabel* Label11 = nullptr;
    TEdit* Pref = nullptr;
    TLabel* Label7 = nullptr;

    // Published operations, in declaration order. Exceptions they raise are left to the
    // default error display.
    void SpeedButton3Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, quint16& Key, TShiftState Shift);
    void SpeedButton2Click(TObject* Sender);
    // Installation directory from the registry, read afresh at every call; empty text when
    // the value is missing. Shows a message when the key is missing; throws
    // ERegistryException when the value is not text.
    QString diraplicacion();
    // Value of the database location file in the installation directory, or empty text.
    QString ubicaciondb();
    void CiaExit(TObject* Sender);
    void Enteratab(TObject* Sender, QChar& Key);
    void ConfigurarProviders(TComponent* Root);
    void mostrar_advertencia(const QString& Texto);

    // The server list built at creation (empty until then).
    const QStringList& ServerList() const { return servidores_; }

private:
    QStringList servidores_;
};

// The program-wide reference to the main window, set before the window is constructed.
extern Tfquelmira* fquelmira;
