#pragma once

#include "platform/data/TDataAction.h"
#include "platform/data/TResolverResponse.h"
#include "platform/data/TUpdateKind.h"
#include "platform/ui/TCloseAction.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TShiftState.h"

#include <QStringList>
#include <memory>

class TObject;
class TComponent;
class Exception;
class EDatabaseError;
class TDataSet;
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
// nothing.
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
    // The window's key preview. With Shift, Ctrl or Alt held it does nothing. F2: when the
    // closing-adjustment panel is shown, hides it and saves the table with no error limit;
    // then the posting run. F5: with the panel shown, saves the table with the error limit
    // 0, hides the panel and closes the table; with it hidden, rebuilds the start date's
    // rows (one per VAT percentage, factor 0.8), shows the panel and puts the focus on the
    // grid. Esc: SpeedButton2Click. Key is left as it is, so the focused control still gets
    // the key. Row errors end it with the silent abort after their report; other errors
    // (opening, connecting) leave it.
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
    // Reports a database error of one of the window's data components: appends it to the
    // error log, answers rrAbort, and shows it (in Spanish where it is recognised) after a
    // beep in the error dialog; returns when the dialog is closed. The message
    // "Connection Closed Gracefully." is ignored and leaves Response as it was. Sender and
    // DataSet pick the case: a provider with its dataset of pending changes (a row that
    // could not be written), no sender with a client dataset (a row that could not be
    // stored, edited or deleted; also warns in Panel5's caption), no dataset (an error
    // without a dataset). UpdateKind is not read. Throws what diraplicacion throws, before
    // Response is set and without the dialog.
    void ManejarError(TObject* Sender, TDataSet* DataSet, Exception& E, TUpdateKind UpdateKind,
                      TResolverResponse& Response);
    // Walks the components that Root owns, in creation order: descends into each one that
    // owns others (binding nothing on it), gives each provider ManejarError as its update
    // error event, and each client dataset packets of 1000 rows and ManejarClientError as
    // its post, edit and delete error events. Root itself is left as it is.
    void ConfigurarProviders(TComponent* Root);
    // A client dataset's post, edit or delete error: answers daAbort (so the operation ends
    // with the silent abort), then hands the error to ManejarError without a sender.
    void ManejarClientError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action);
    // Hands an error that comes without a dataset to ManejarError. Nothing binds it.
    void ENoManejada(TObject* Sender, Exception& E);
    // Beeps and puts the warning into Panel5's caption, leaving the panel shown or hidden.
    void mostrar_advertencia(const QString& Texto);

    // The server list built at creation (empty until then).
    const QStringList& ServerList() const { return servidores_; }

    // The generation of the connection Orbelon (TSQLConnection::Generation) when CAjuste
    // was last read: while CAjuste stays open, its rows are taken for the database's only
    // as long as the connection keeps that generation.
    quint64 ajusteLeido = 0;

private:
    QStringList servidores_;
};

// The program-wide reference to the main window, set before the window is constructed.
extern Tfquelmira* fquelmira;
