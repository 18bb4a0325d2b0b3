/*
 * Tests TForm's own behaviour using forms built in code. NestedForm gives a known tab list through
 * panels holding edit boxes, and DropDownForm gives a list and a date picker whose popups can be
 * left open. Each slot gets a fresh MessageRecorder from init, and cleanup destroys the form
 * before the recorder, so the recorder outlives anything the form does as it goes. Most tests
 * require ShowActive to succeed before they check the focus. Exceptions thrown from handlers are
 * expected as error displays ending in a full stop, never as failures that escape the test.
 */
#include "platform/system/EAbort.h"
#include "platform/system/ShortDate.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/VirtualKeys.h"
#include "support/DialogCloser.h"
#include "support/MessageRecorder.h"
#include "support/PickerInput.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestMain.h"

#include <memory>
#include <stdexcept>

namespace {
// A form whose controls nest as: e3 (tab order 0); panel A (1) holding e1 (1) and e2 (0);
// panel B (2) holding e4 (0). Its tab list is e3, A, e2, e1, B, e4.
class NestedForm : public TForm {
public:
    // The creation handler is stored before DoCreate, which is the step that runs it. DoCreate
    // comes last, so the handler finds every control already in place.
    explicit NestedForm(std::function<void(TObject*)> onCreate = {})
    {
        OnCreate = std::move(onCreate);
        resize(300, 200);
        e3 = control<TEdit>(this, "e3", 0, {10, 10, 100, 21});
        A = control<TPanel>(this, "A", 1, {0, 40, 300, 60});
        e1 = control<TEdit>(A, "e1", 1, {10, 5, 100, 21});
        // Inside A, e2 has the lower tab order although it is created after e1, so the tab list
        // must follow TabOrder and not creation order.
        e2 = control<TEdit>(A, "e2", 0, {10, 30, 100, 21});
        B = control<TPanel>(this, "B", 2, {0, 110, 300, 60});
        e4 = control<TEdit>(B, "e4", 0, {10, 5, 100, 21});
        DoCreate();
    }

    TEdit* e1;
    TEdit* e2;
    TEdit* e3;
    TEdit* e4;
    TPanel* A;
    TPanel* B;

private:
    // Creates a control owned by the form and parented by parent, with the given tab order within
    // that parent. The object name lets findChild and focusedName refer to it by its field name.
    template <class T>
    T* control(QWidget* parent, const char* name, int tabOrder, const QRect& geometry)
    {
        auto* c = new T(this, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->TabOrder = tabOrder;
        c->setGeometry(geometry);
        return c;
    }
};

// One key-down as the form's OnKeyDown saw it: the virtual key code and the shift state held.
struct KeyDown {
    quint16 key;
    TShiftState shift;
};

// The keys a widget receives.
class KeysReceived : public QObject {
public:
    explicit KeysReceived(QWidget* widget) { widget->installEventFilter(this); }
    QList<int> keys;

protected:
    // Records each key press that reaches the widget and returns false, so the widget still
    // handles the key itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

// A drop-down list, a date picker and an edit box holding "abc".
class DropDownForm : public TForm {
public:
    DropDownForm()
    {
        resize(300, 200);
        box = new TComboBox(this, this);
        box->setGeometry(10, 10, 120, 21);
        box->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
        picker = new TDateTimePicker(this, this);
        picker->TabOrder = 1;
        picker->setGeometry(10, 40, 120, 21);
        picker->SetDate(QDate(2003, 1, 20));
        edit = new TEdit(this, this);
        edit->TabOrder = 2;
        // Beside the others: the list and the calendar open below them.
        edit->setGeometry(180, 10, 100, 21);
        edit->setText(QStringLiteral("abc"));
        DoCreate();
    }

    TComboBox* box;
    TDateTimePicker* picker;
    TEdit* edit;
};
}

// The form's own work: creation step, closing steps, key preview, key-press and exit slots
// of its controls, and the tab-order walk.
class tst_TForm : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<NestedForm> form;

    // An empty name means that nothing has the focus, so the data rows use an empty string for
    // that case.
    static QString focusedName()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

private slots:
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        form.reset();
        messages.reset();
    }

    void tabListIsDepthFirstInTabOrder()
    {
        form = std::make_unique<NestedForm>();
        QStringList names;
        // Panels appear in the list themselves, each one followed by its own children in their tab
        // order.
        for (TWinControl* c : form->TabList())
            names << c->Widget()->objectName();
        QCOMPARE(names, QStringList({"e3", "A", "e2", "e1", "B", "e4"}));
    }

    void selectNext_data()
    {
        QTest::addColumn<QString>("changes");  // "name state" pairs: hidden, disabled, notabstop
        QTest::addColumn<QString>("from");     // empty: no control has the focus
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("to");       // empty: still no control has the focus
        QTest::newRow("into a panel") << "" << "e3" << true << "e2";
        QTest::newRow("within a panel") << "" << "e2" << true << "e1";
        QTest::newRow("to the next panel") << "" << "e1" << true << "e4";
        QTest::newRow("wraps to the first") << "" << "e4" << true << "e3";
        QTest::newRow("backward wraps to the last") << "" << "e3" << false << "e4";
        QTest::newRow("backward within a panel") << "" << "e1" << false << "e2";
        QTest::newRow("no focus: first") << "" << "" << true << "e3";
        QTest::newRow("no focus, backward: last") << "" << "" << false << "e4";
        QTest::newRow("disabled skipped") << "e2 disabled" << "e3" << true << "e1";
        QTest::newRow("hidden panel skipped") << "A hidden" << "e3" << true << "e4";
        QTest::newRow("disabled panel skipped") << "A disabled" << "e3" << true << "e4";
        // From e1, with e4 no tab stop, the walk passes B and finds nothing inside it, so it wraps
        // round to e3.
        QTest::newRow("no tab stop skipped") << "e4 notabstop" << "e1" << true << "e3";
        // Panels never take the focus themselves (from e3 the next step goes to e2, not A). With A
        // and e4 hidden, e3 is the only candidate left, so it keeps the focus.
        QTest::newRow("only itself: stays") << "A hidden, e4 hidden" << "e3" << true << "e3";
        // Nothing can take the focus, so SelectNext must leave the focus empty rather than fail.
        QTest::newRow("none qualifies") << "e3 hidden, A hidden, B disabled" << "" << true << "";
    }
    void selectNext()
    {
        QFETCH(QString, changes);
        QFETCH(QString, from);
        QFETCH(bool, forward);
        QFETCH(QString, to);
        form = std::make_unique<NestedForm>();
        QVERIFY(ShowActive(form.get()));
        // Each change reads as a name followed by a state. Any state other than hidden or disabled
        // clears TabStop, which only TWinControl carries.
        for (const QString& change : changes.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const QStringList parts = change.split(QLatin1Char(' '));
            auto* w = form->findChild<QWidget*>(parts[0]);
            if (parts[1] == QLatin1String("hidden"))
                w->hide();
            else if (parts[1] == QLatin1String("disabled"))
                w->setEnabled(false);
            else
                dynamic_cast<TWinControl*>(w)->TabStop = false;
        }
        if (from.isEmpty()) {
            // ShowActive may already have focused a control, so that focus is cleared for the rows
            // that start from no focus.
            if (QApplication::focusWidget())
                QApplication::focusWidget()->clearFocus();
        } else {
            form->findChild<QWidget*>(from)->setFocus();
        }
        QCOMPARE(focusedName(), from);
        form->SelectNext(forward);
        QCOMPARE(focusedName(), to);
    }

    void firstActivationFocusesTheFirstControl()
    {
        form = std::make_unique<NestedForm>();
        form->e3->hide();
        QVERIFY(ShowActive(form.get()));
        // With e3 hidden, the first focusable control in the tab list is e2, inside panel A.
        QCOMPARE(focusedName(), QStringLiteral("e2"));
    }

    // Later activations give no control the focus on their own: one hidden while another
    // window was active leaves the focus with the window; one still there gets it back.
    void laterActivationGivesNoOtherControlTheFocus_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("focused");
        QTest::newRow("its panel hidden") << "A hidden" << "";
        QTest::newRow("nothing changed") << "" << "e2";
    }
    void laterActivationGivesNoOtherControlTheFocus()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, focused);
        form = std::make_unique<NestedForm>();
        QVERIFY(ShowActive(form.get()));
        form->e2->setFocus();
        QWidget other;
        QVERIFY(ShowActive(&other));
        // A is hidden while the other window is active, so e2 loses its place while the form is
        // not watching.
        if (meanwhile == QLatin1String("A hidden"))
            form->A->hide();
        other.hide();
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(focusedName(), focused);
        // An empty name could also mean that no widget has the focus at all, so check that the
        // form widget itself holds it.
        if (focused.isEmpty())
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.get()));
    }

    void hidingTheFocusedControlLeavesTheFocusWithTheWindow()
    {
        form = std::make_unique<NestedForm>();
        int exits = 0, keys = 0;
        form->e2->OnExit = [&](TObject*) { ++exits; };
        form->KeyPreview = true;
        form->OnKeyDown = [&](TObject*, quint16& k, TShiftState) { keys += k == VK_F5; };
        QVERIFY(ShowActive(form.get()));
        form->e2->setFocus();
        // Hiding the panel takes the focus away from e2. The form must drop its active control,
        // run e2's exit once and keep the focus on the window itself.
        form->A->hide();
        QCOMPARE(form->ActiveControl(), nullptr);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.get()));
        QCOMPARE(exits, 1);
        // The key goes to the form widget, and KeyPreview still hands it to OnKeyDown.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(keys, 1);
    }

    void creationHandlerFailureIsShownAndTheFormStillOpens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("system error") << 0 << QStringList{"No se pudo leer la lista de servidores."};
        QTest::newRow("silent abort") << 1 << QStringList{};
        QTest::newRow("other exception") << 2 << QStringList{"bad thing happened."};
    }
    void creationHandlerFailureIsShownAndTheFormStillOpens()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        bool rest = false;
        // The handler throws one of three kinds: a program Exception, EAbort, or a standard
        // exception. DoCreate catches each one. EAbort shows nothing, and the other two show their
        // message with a full stop added. rest stays false because the handler always leaves by
        // throwing.
        form = std::make_unique<NestedForm>([&](TObject*) {
            if (kind == 0)
                throw Exception(QStringLiteral("No se pudo leer la lista de servidores"));
            if (kind == 1)
                throw EAbort();
            throw std::runtime_error("bad thing happened");
            rest = true;
        });
        // Shown during creation, before the window is shown.
        QCOMPARE(messages->texts(TMessageDisplay::Kind::ErrorDisplay), shown);
        for (const auto& r : messages->requests)
            QCOMPARE(r.caption, QStringLiteral("Ravelda Prefijo"));
        QVERIFY(!rest);
        // The form counts as main form even though its creation handler failed, and it still opens
        // with its first control focused.
        QCOMPARE(TForm::MainForm(), form.get());
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(focusedName(), QStringLiteral("e3"));
    }

    void firstFormCreatedIsTheMainForm()
    {
        form = std::make_unique<NestedForm>();
        NestedForm second;
        QCOMPARE(TForm::MainForm(), form.get());
        // A second form does not take over as main form. Once the first is destroyed, MainForm is
        // null even while the second still exists.
        form.reset();
        QCOMPARE(TForm::MainForm(), nullptr);
    }

    void closeAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("exitCode");
        // OnClose is handed caHide. Any answer but caNone ends the program loop with exit code 0.
        // The -1 in the data is the loop's result when nothing ended it within the wait.
        QTest::newRow("caNone keeps it open") << int(caNone) << -1;
        QTest::newRow("caHide ends the program") << int(caHide) << 0;
        QTest::newRow("caFree ends the program") << int(caFree) << 0;
        QTest::newRow("caMinimize ends the program") << int(caMinimize) << 0;
    }
    void closeAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, exitCode);
        form = std::make_unique<NestedForm>();
        QVERIFY(ShowActive(form.get()));
        int closes = 0;
        form->OnClose = [&](TObject* sender, TCloseAction& action) {
            QCOMPARE(sender, static_cast<TObject*>(form.get()));
            QCOMPARE(action, caHide);
            ++closes;
            action = TCloseAction(answer);
        };
        // Qt's close() is always refused; the form runs OnClose itself and leaves ending the
        // program to the loop, so the form is still shown.
        QVERIFY(!form->close());  // Qt itself never closes it
        QCOMPARE(closes, 1);
        QVERIFY(form->isVisible());
        // The wait is longer when an exit is expected, so that a slow loop still ends in time. A
        // short one is enough to show that nothing ends it.
        QCOMPARE(RunProgramLoop(exitCode == 0 ? 5000 : 300), exitCode);
        QVERIFY(form->isVisible());
        // Ending the loop neither closes the form nor calls OnClose a second time.
        QCOMPARE(closes, 1);
    }

    void closeHandlerFailureStopsTheClose()
    {
        form = std::make_unique<NestedForm>();
        QVERIFY(ShowActive(form.get()));
        form->OnClose = [](TObject*, TCloseAction& action) {
            throw Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
            action = caFree;
        };
        // OnClose throws before it can change the action. The message is shown, the close does not
        // happen, and the loop keeps running.
        form->Close();
        QCOMPARE(messages->texts(TMessageDisplay::Kind::ErrorDisplay),
                 QStringList{"Cannot perform this operation on a closed dataset."});
        QCOMPARE(RunProgramLoop(300), -1);
        QVERIFY(form->isVisible());
    }

    void closingAnotherFormOnlyHidesIt()
    {
        form = std::make_unique<NestedForm>();
        NestedForm second;
        QVERIFY(ShowActive(&second));
        // second is not the main form, so Close only hides it and the loop goes on.
        second.Close();
        QVERIFY(second.isHidden());
        QCOMPARE(RunProgramLoop(300), -1);
    }

    void keyDownPreviewsEveryKeyOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << 0x71 << 0;
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << 0x74 << int(ssShift);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 0x1B << 0;
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << 0x73 << int(ssAlt);
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 0x41 << int(ssCtrl);
        // Keypad Enter must give the same code as Return, and the keypad modifier adds no shift
        // flag.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D << 0;
        QTest::newRow("Ctrl+Alt+Shift+Delete")
            << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 0x2E
            << int(ssCtrl | ssAlt | ssShift);
    }
    void keyDownPreviewsEveryKeyOnce()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QFETCH(int, shift);
        form = std::make_unique<NestedForm>();
        QList<KeyDown> seen;
        form->KeyPreview = true;
        form->OnKeyDown = [&](TObject*, quint16& k, TShiftState s) { seen.append({k, s}); };
        QVERIFY(ShowActive(form.get()));
        form->e2->setFocus();
        // Keys that the edit box leaves alone travel on to its parents: still one key-down.
        // (The modifier keys held are key-downs of their own before it.)
        QTest::keyClick(form->e2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Drop the key-downs of Shift, Ctrl and Alt themselves. Exactly one key-down must remain,
        // carrying its code and the modifiers held with it.
        QList<KeyDown> ofKey;
        for (const KeyDown& k : seen)
            if (k.key != VK_SHIFT && k.key != VK_CONTROL && k.key != VK_MENU)
                ofKey.append(k);
        QCOMPARE(ofKey.size(), 1);
        QCOMPARE(int(ofKey[0].key), code);
        QCOMPARE(int(ofKey[0].shift), shift);
    }

    void keyDownThatMovesTheFocusIsStillOneKeyDown_data()
    {
        QTest::addColumn<bool>("hidesPanel");
        QTest::newRow("to the window, hiding the focused control's panel") << true;
        QTest::newRow("to a control outside the panel") << false;
    }
    // The focused control still gets the key, and the parents it travels on to afterwards
    // do not count as the control with the focus.
    void keyDownThatMovesTheFocusIsStillOneKeyDown()
    {
        QFETCH(bool, hidesPanel);
        form = std::make_unique<NestedForm>();
        int seen = 0;
        form->KeyPreview = true;
        // The handler moves the focus in the middle of the key-down. As the key travels on from e2
        // to its parents, it must not be previewed again, so seen stays at 1.
        form->OnKeyDown = [&](TObject*, quint16& k, TShiftState) {
            if (k != VK_F5)
                return;
            ++seen;
            if (hidesPanel)
                form->A->hide();
            else
                form->e3->setFocus();
        };
        QVERIFY(ShowActive(form.get()));
        form->e2->setFocus();
        QTest::keyClick(form->e2, Qt::Key_F5);
        QCOMPARE(seen, 1);
        QCOMPARE(QApplication::focusWidget(), hidesPanel ? static_cast<QWidget*>(form.get()) : form->e3);
    }

    void keyDownWithNoControlFocused()
    {
        form = std::make_unique<NestedForm>();
        int seen = 0;
        form->KeyPreview = true;
        form->OnKeyDown = [&](TObject*, quint16& k, TShiftState) { seen += k == VK_F5; };
        QVERIFY(ShowActive(form.get()));
        // With the focus cleared, the key goes straight to the form widget and is previewed
        // exactly once.
        QApplication::focusWidget()->clearFocus();
        QTest::keyClick(form.get(), Qt::Key_F5);
        QCOMPARE(seen, 1);
    }

    void keyDownRunsBeforeTheControlAndMaySwallowTheKey()
    {
        form = std::make_unique<NestedForm>();
        QStringList textWhenSeen;
        form->KeyPreview = true;
        form->OnKeyDown = [&](TObject*, quint16& k, TShiftState) {
            textWhenSeen << form->e3->text();
            // Letter keys arrive as their upper-case code, so a typed x is seen as 'X'. Setting
            // the code to 0 swallows the key before the edit gets it.
            if (k == 'X')
                k = 0;
        };
        QVERIFY(ShowActive(form.get()));
        QTest::keyClicks(form->e3, QStringLiteral("axb"));
        QCOMPARE(form->e3->text(), QStringLiteral("ab"));
        // Each preview runs before the edit applies its key: "a" was already typed when the second
        // and third keys were seen, and the swallowed x never added text.
        QCOMPARE(textWhenSeen, QStringList({"", "a", "a"}));
    }

    void keyDownNeedsKeyPreview()
    {
        form = std::make_unique<NestedForm>();
        int seen = 0;
        // KeyPreview is left unset, so keys going to a control never reach OnKeyDown.
        form->OnKeyDown = [&](TObject*, quint16&, TShiftState) { ++seen; };
        QVERIFY(ShowActive(form.get()));
        QTest::keyClick(form->e3, Qt::Key_F2);
        QCOMPARE(seen, 0);
    }

    void keyDownFailureIsShownAndTheKeyDropped()
    {
        form = std::make_unique<NestedForm>();
        form->KeyPreview = true;
        // A throwing OnKeyDown drops that key as if it had been swallowed, and its message is
        // shown with a full stop added.
        form->OnKeyDown = [](TObject*, quint16& k, TShiftState) {
            if (k == 'B')
                throw Exception(QStringLiteral("Key violation"));
        };
        QVERIFY(ShowActive(form.get()));
        QTest::keyClicks(form->e3, QStringLiteral("abc"));
        QCOMPARE(form->e3->text(), QStringLiteral("ac"));
        QCOMPARE(messages->texts(TMessageDisplay::Kind::ErrorDisplay), QStringList{"Key violation."});
    }

    void keyPressSeesTypedCharacters()
    {
        form = std::make_unique<NestedForm>();
        QString seen;
        // OnKeyPress sees characters only. Return gives a carriage return, Ctrl+Return gives a
        // line feed, and Alt+Return and F2 give none. A zero character drops what was typed.
        form->e3->OnKeyPress = [&](TObject* sender, QChar& key) {
            QCOMPARE(sender, static_cast<TObject*>(form->e3));
            seen += key;
            if (key == QLatin1Char('x'))
                key = QChar(0);
        };
        QVERIFY(ShowActive(form.get()));
        QTest::keyClicks(form->e3, QStringLiteral("axb"));
        QTest::keyClick(form->e3, Qt::Key_Return);
        QTest::keyClick(form->e3, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(form->e3, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(form->e3, Qt::Key_F2);
        QCOMPARE(seen, QStringLiteral("axb\r\n"));
        QCOMPARE(form->e3->text(), QStringLiteral("ab"));
    }

    void exitRunsWhenTheFocusMovesToAnotherControl()
    {
        form = std::make_unique<NestedForm>();
        int exits = 0;
        form->e3->OnExit = [&](TObject* sender) {
            QCOMPARE(sender, static_cast<TObject*>(form->e3));
            ++exits;
        };
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(focusedName(), QStringLiteral("e3"));

        // Another window takes the focus and gives it back: no exit.
        NestedForm other;
        // The focus leaving with the window and coming back with it is no exit; only moves between
        // controls inside the form count.
        QVERIFY(ShowActive(&other));
        QCOMPARE(exits, 0);
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(focusedName(), QStringLiteral("e3"));
        QCOMPARE(exits, 0);

        QTest::mouseClick(form->e4, Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("e4"));
        QCOMPARE(exits, 1);
        form->e4->setFocus();
        form->e3->setFocus();
        form->e2->setFocus();
        // e4 already had the focus, e3 takes it back without running its own exit, and the move on
        // to e2 leaves e3 for its second exit.
        QCOMPARE(exits, 2);
    }

    void exitHandlerThatMovesTheFocusAbandonsTheMove()
    {
        form = std::make_unique<NestedForm>();
        QStringList exits;
        // Each exit handler sends the focus to e1, as the company field's handler sends it
        // to the start date: the control the user was moving to never had the focus.
        for (TEdit* edit : {form->e3, form->e4}) {
            edit->OnExit = [&, edit](TObject*) {
                exits << edit->objectName();
                form->e1->setFocus();
            };
        }
        QVERIFY(ShowActive(form.get()));
        QTest::mouseClick(form->e4, Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("e1"));
        // Only e3's exit ran. e4 never had the focus, so the handler's move to e1 is not a
        // departure from e4.
        QCOMPARE(exits, QStringList{"e3"});

        // Once the handler has returned, leaving e1 and then e4 runs their exits again.
        form->e4->setFocus();
        form->e3->setFocus();
        // e1 has no exit handler, so moving to e4 adds nothing. Moving on to e3 runs e4's exit,
        // which sends the focus back to e1.
        QCOMPARE(focusedName(), QStringLiteral("e1"));
        QCOMPARE(exits, QStringList({"e3", "e4"}));
    }

    // The server list or a date's calendar open when the window handles a function key or
    // Esc (before its handler sees it), when the program moves the focus elsewhere, when
    // the user clicks elsewhere, or when a message box opens: it closes without choosing.
    // Where the focus moved, the keys that would have changed the list or the date (Down or
    // Right, then Enter) go to the control that has it now.
    void openListOrCalendarClosesWithoutChoosing_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("what");
        for (const char* opened : {"list", "calendar"})
            for (const char* what : {"F5 moving the focus", "F2", "Esc", "Shift+F5", "the program's move of the focus",
                                     "a click elsewhere", "a message box"})
                QTest::addRow("%s, %s", opened, what) << opened << what;
    }
    void openListOrCalendarClosesWithoutChoosing()
    {
        QFETCH(QString, opened);
        QFETCH(QString, what);
        DropDownForm window;
        QList<quint16> handled;
        bool openInHandler = false;
        window.KeyPreview = true;
        // Records F2, F5 and Esc, and whether a popup was still open when the handler ran. Only
        // plain F5 moves the focus to the edit; Shift+F5 does not.
        window.OnKeyDown = [&](TObject*, quint16& key, TShiftState shift) {
            if (key != VK_F2 && key != VK_F5 && key != VK_ESCAPE)
                return;
            handled.append(key);
            openInHandler = QApplication::activePopupWidget() != nullptr;
            if (key == VK_F5 && !shift)
                window.edit->setFocus(Qt::OtherFocusReason);
        };
        QVERIFY(ShowActive(&window));
        const bool list = opened == QLatin1String("list");
        if (list) {
            window.box->setFocus();
            // A click on the list's centre opens its drop-down, and a click on the picker's arrow
            // opens the calendar.
            ClickInWindow(&window, window.box->geometry().center());
        } else {
            window.picker->setFocus();
            ClickInWindow(&window, PointOnTheArrow(window.picker));
        }
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // The popup's parent is the control that opened it, which tells the list's popup apart
        // from the calendar.
        QCOMPARE(popup->parentWidget(), list ? static_cast<QWidget*>(window.box) : window.picker);

        bool focusMoves = true;
        if (what == QLatin1String("F5 moving the focus")) {
            KeyToWindow(&window, Qt::Key_F5);
        } else if (what == QLatin1String("F2") || what == QLatin1String("Esc") || what == QLatin1String("Shift+F5")) {
            KeyToWindow(&window, what == QLatin1String("F2") ? Qt::Key_F2 : what == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_F5,
                        what == QLatin1String("Shift+F5") ? Qt::ShiftModifier : Qt::NoModifier);
            focusMoves = false;
        } else if (what == QLatin1String("the program's move of the focus")) {
            window.edit->setFocus(Qt::OtherFocusReason);
        } else if (what == QLatin1String("a click elsewhere")) {
            ClickInWindow(&window, window.edit->geometry().center());
            focusMoves = false;  // where a click that closes a list goes is the window system's
        } else {
            // With the recorder gone, ShowMessage opens a real dialog. The closer dismisses it and
            // records its text.
            messages.reset();
            const DialogCloser closer;
            TMessageDisplay::ShowMessage(QStringLiteral("Aviso"));
            QCOMPARE(closer.texts, QStringList{"Aviso"});
            focusMoves = false;
        }

        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(!popup->isVisible());
        // In the key cases the handler ran exactly once and found no popup open, so the popup
        // closed before the preview.
        if (what.startsWith(QLatin1String("F")) || what == QLatin1String("Esc") || what == QLatin1String("Shift+F5")) {
            QCOMPARE(handled.size(), 1);
            QVERIFY(!openInHandler);
        }
        if (focusMoves) {
            QCOMPARE(QApplication::focusWidget(), window.edit);
            const KeysReceived received(window.edit);
            // Down would pick the next list entry and Right would step the date. Both keys, and
            // Return after them, must reach the edit instead.
            const Qt::Key move = list ? Qt::Key_Down : Qt::Key_Right;
            KeyToWindow(&window, move);
            KeyToWindow(&window, Qt::Key_Return);
            QCOMPARE(received.keys, QList<int>({move, Qt::Key_Return}));
        }
        // Nothing was chosen: the list keeps index 0, and the picker keeps its held date and the
        // text that shows it.
        QCOMPARE(window.box->currentIndex(), 0);
        QCOMPARE(window.picker->Date(), QDate(2003, 1, 20));
        QCOMPARE(window.picker->text(), DateToStr(QDate(2003, 1, 20)));
    }

    void exitFailureIsShownAndTheFocusMovesOn()
    {
        form = std::make_unique<NestedForm>();
        form->e3->OnExit = [](TObject*) { throw Exception(QStringLiteral("Unable to Load libfbclient.so.2")); };
        QVERIFY(ShowActive(form.get()));
        // The exit handler throws, yet Tab still moves on to e2, the next control in the tab list,
        // and the message is shown with a full stop added.
        QTest::keyClick(form->e3, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("e2"));
        QCOMPARE(messages->texts(TMessageDisplay::Kind::ErrorDisplay), QStringList{"Unable to Load libfbclient.so.2."});
    }
};

QUELMIRA_TEST_MAIN(tst_TForm)
#include "tst_TForm.moc"
