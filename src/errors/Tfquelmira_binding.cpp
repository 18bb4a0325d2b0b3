// Binding of the window's database error handlers to its providers and client datasets.

#include "startup/Tfquelmira.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/EUpdateError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/system/TComponent.h"

// Walks Root's components depth first. A component that owns components is descended into and is
// not bound itself. Each leaf provider's update errors go to ManejarError, and each leaf client
// dataset's post, edit and delete errors go through ManejarClientError.
void Tfquelmira::ConfigurarProviders(TComponent* Root)
{
    // Binding creates, moves and destroys no component: the count read here stays valid.
    const int count = Root->ComponentCount();
    for (int i = 0; i < count; ++i) {
        TComponent* component = Root->Components(i);
        if (component->ComponentCount() > 0) {
            ConfigurarProviders(component);
        } else if (auto* provider = dynamic_cast<TDataSetProvider*>(component)) {
            provider->OnUpdateError = [this](TObject* Sender, TCustomClientDataSet* DataSet, EUpdateError& E,
                                             TUpdateKind UpdateKind, TResolverResponse& Response) {
                ManejarError(Sender, DataSet, E, UpdateKind, Response);
            };
        } else if (auto* clientDataSet = dynamic_cast<TClientDataSet*>(component)) {
            // Client datasets then fetch rows from their provider in packets of 1000.
            clientDataSet->PacketRecords = 1000;
            // One handler serves all three events.
            const TDataSetErrorEvent clientError = [this](TDataSet* DataSet, EDatabaseError& E, TDataAction& Action) {
                ManejarClientError(DataSet, E, Action);
            };
            clientDataSet->OnPostError = clientError;
            clientDataSet->OnEditError = clientError;
            clientDataSet->OnDeleteError = clientError;
        }
    }
}

void Tfquelmira::ManejarClientError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)
{
    // daAbort cancels the store, edit or delete. The null sender below makes ManejarError take its
    // client dataset branch, and ukInsert is not read there.
    Action = daAbort;
    TResolverResponse response = rrAbort;  // answers nobody: the client dataset only reads Action
    ManejarError(nullptr, DataSet, E, ukInsert, response);
}

void Tfquelmira::ENoManejada(TObject* Sender, Exception& E)
{
    TResolverResponse response = rrAbort;  // answers nobody
    // With no dataset, ManejarError shows the message through ErrorTexts::UnboundError, unless it
    // is the ignored one.
    ManejarError(Sender, nullptr, E, ukInsert, response);
}
