// The walk that binds the window's error handlers: which components it binds, which it
// descends into, and that the bound events reach the window's handlers.

#include "platform/data/EDatabaseError.h"
#include "platform/data/EUpdateError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetProvider.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TSQLQuery.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TRowDetailPanelControlEh.h"
#include "platform/ui/TSpeedButton.h"
#include "support/TestMain.h"
#include "support/WindowUnderTest.h"

#include <memory>
#include <typeinfo>

namespace {

using Kind = TMessageDisplay::Kind;

class DerivedClientDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
};
class DerivedProvider : public TDataSetProvider {
public:
    using TDataSetProvider::TDataSetProvider;
};

// Components to walk, each owned by root in this order. Root is a provider itself, so
// that the walk can be seen to leave it alone. Every event slot starts bound to a marker
// that counts its calls.
struct Tree {
    TDataSetProvider root;
    TDataSetProvider* provider = new TDataSetProvider(&root);
    TClientDataSet* clientDataSet = new TClientDataSet(&root);
    TComponent* group = new TComponent(&root);                    // owns the next two
    DerivedProvider* innerProvider = new DerivedProvider(group);
    DerivedClientDataSet* innerClientDataSet = new DerivedClientDataSet(group);
    TDataSetProvider* owningProvider = new TDataSetProvider(&root);  // owns a component
    TComponent* providerPart = new TComponent(owningProvider);
    TClientDataSet* owningClientDataSet = new TClientDataSet(&root);  // owns a component
    TClientDataSet* deepClientDataSet = new TClientDataSet(owningClientDataSet);
    TSQLQuery* query = new TSQLQuery(&root);
    TDataSource* source = new TDataSource(&root);

    int markerCalls = 0;

    Tree()
    {
        for (TDataSetProvider* p : providers())
            p->OnUpdateError = [this](TObject*, TCustomClientDataSet*, EUpdateError&, TUpdateKind, TResolverResponse&) {
                ++markerCalls;
            };
        for (TClientDataSet* c : clientDataSets()) {
            const TDataSetErrorEvent marker = [this](TDataSet*, EDatabaseError&, TDataAction&) { ++markerCalls; };
            c->OnPostError = marker;
            c->OnEditError = marker;
            c->OnDeleteError = marker;
        }
    }
    ~Tree()
    {
        delete source;
        delete query;
        delete deepClientDataSet;
        delete owningClientDataSet;
        delete providerPart;
        delete owningProvider;
        delete innerClientDataSet;
        delete innerProvider;
        delete group;
        delete clientDataSet;
        delete provider;
    }
    QList<TDataSetProvider*> providers() { return {&root, provider, innerProvider, owningProvider}; }
    QList<TClientDataSet*> clientDataSets()
    {
        return {clientDataSet, innerClientDataSet, owningClientDataSet, deepClientDataSet};
    }
};

} // namespace

class tst_ConfigurarProviders : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowUnderTest> t;
    Tfquelmira* window = nullptr;
    MessageRecorder* messages = nullptr;

    // Whether the provider's update error event runs the window's handler: it answers
    // rrAbort and shows the error dialog.
    bool reachesManejarError(TDataSetProvider* provider)
    {
        messages->requests.clear();
        EUpdateError error(QStringLiteral("update failed"));
        TResolverResponse response = rrSkip;
        provider->OnUpdateError(provider, nullptr, error, ukModify, response);
        return response == rrAbort && messages->texts(Kind::ErrorDialog).size() == 1;
    }
    // Whether each of the three error events of the client dataset runs the window's
    // handler: it answers daAbort, warns in Panel5 and shows the error dialog.
    bool reachesManejarClientError(TClientDataSet* clientDataSet)
    {
        for (const TDataSetErrorEvent* event :
             {&clientDataSet->OnPostError, &clientDataSet->OnEditError, &clientDataSet->OnDeleteError}) {
            messages->requests.clear();
            EDatabaseError error(QStringLiteral("store failed"));
            TDataAction action = daFail;
            (*event)(clientDataSet, error, action);
            if (action != daAbort || messages->texts(Kind::ErrorDialog) != QStringList{QStringLiteral("store failed")}
                || messages->texts(Kind::Beep).size() != 2)
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        t = std::make_unique<WindowUnderTest>();
        window = t->window.get();
        messages = &t->messages;
    }
    void cleanup()
    {
        t.reset();
    }

    void bindsEveryProviderAndClientDataSetThatOwnsNothing()
    {
        Tree tree;
        window->ConfigurarProviders(&tree.root);

        QVERIFY(reachesManejarError(tree.provider));
        QVERIFY(reachesManejarError(tree.innerProvider));
        QVERIFY(reachesManejarClientError(tree.clientDataSet));
        QVERIFY(reachesManejarClientError(tree.innerClientDataSet));
        QVERIFY(reachesManejarClientError(tree.deepClientDataSet));
        for (TClientDataSet* c : {tree.clientDataSet, static_cast<TClientDataSet*>(tree.innerClientDataSet),
                                  tree.deepClientDataSet})
            QCOMPARE(c->PacketRecords, 1000);
        QCOMPARE(tree.markerCalls, 0);
    }

    void leavesRootAndEveryOwnerAsTheyWere()
    {
        Tree tree;
        window->ConfigurarProviders(&tree.root);
        messages->requests.clear();

        EUpdateError updateError(QStringLiteral("x"));
        TResolverResponse response = rrSkip;
        tree.root.OnUpdateError(&tree.root, nullptr, updateError, ukModify, response);
        tree.owningProvider->OnUpdateError(tree.owningProvider, nullptr, updateError, ukModify, response);
        EDatabaseError error(QStringLiteral("x"));
        TDataAction action = daFail;
        tree.owningClientDataSet->OnPostError(tree.owningClientDataSet, error, action);
        tree.owningClientDataSet->OnEditError(tree.owningClientDataSet, error, action);
        tree.owningClientDataSet->OnDeleteError(tree.owningClientDataSet, error, action);

        QCOMPARE(tree.markerCalls, 5);
        QCOMPARE(response, rrSkip);
        QCOMPARE(action, daFail);
        QCOMPARE(tree.owningClientDataSet->PacketRecords, -1);
        QVERIFY(messages->requests.isEmpty());
    }

    // On the window the walk descends into the grid (its row-detail area) and the
    // navigator (its ten buttons), and meets the three providers and three client datasets
    // nowhere but among the window's own components.
    void windowOwnersAreTheGridAndTheNavigatorOnly()
    {
        QStringList owners;
        QStringList bindable;
        for (int i = 0; i < window->ComponentCount(); ++i) {
            TComponent* c = window->Components(i);
            if (c->ComponentCount() > 0)
                owners << c->Name;
            else if (dynamic_cast<TDataSetProvider*>(c) || dynamic_cast<TClientDataSet*>(c))
                bindable << c->Name;
        }
        QCOMPARE(owners, QStringList({"DBGridEh2", "DBNavigator1"}));
        QCOMPARE(bindable, QStringList({"PRepArticulos", "CRepArticulos", "PAjuste", "CAjuste", "Ptarifiva", "CTarifas"}));

        TDBGridEh* grid = window->DBGridEh2;
        QCOMPARE(grid->ComponentCount(), 1);
        QCOMPARE(grid->Components(0), static_cast<TComponent*>(grid->RowDetailData()));
        QCOMPARE(typeid(*grid->Components(0)), typeid(TRowDetailPanelControlEh));
        QCOMPARE(grid->Components(0)->Name, QStringLiteral("RowDetailData"));
        TDBNavigator* navigator = window->DBNavigator1;
        QCOMPARE(navigator->ComponentCount(), NavigateBtnCount);
        for (int i = 0; i < NavigateBtnCount; ++i) {
            TComponent* button = navigator->Components(i);
            QCOMPARE(button, static_cast<TComponent*>(navigator->Button(static_cast<TNavigateBtn>(i))));
            QCOMPARE(button->ComponentCount(), 0);
        }
    }
};

QUELMIRA_TEST_MAIN(tst_ConfigurarProviders)
#include "tst_ConfigurarProviders.moc"
