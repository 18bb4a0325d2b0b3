/*
 * Tests the main window as built with no saved data: its layout, texts, pictures, focus, keys,
 * wheel, resizing and closing. Before each slot, init builds a fresh test installation, message
 * recorder and window, and cleanup destroys them in the reverse order, so no slot sees focus,
 * handlers or sizes left by another. Slots with a _data twin run once per row of that table. Most
 * slots first show and activate the window with ShowActive, because focus, Tab order and grabbed
 * images depend on a shown window. They then drive it with QTest keys and clicks, or with
 * hand-made wheel events, and compare focus names, geometries and recorded messages.
 */
#include "platform/ui/TAdvPanel.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TDBGridEh.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "startup/Pictures.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/ProgramLoop.h"
#include "support/ShowActive.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <QScreen>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

// The main window as the user first meets it: layout, focus, Enter and Tab, resizing and
// closing.
class tst_Tfquelmira : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> installation;
    // Records the messages the window asks to show, so slots can check that no error display
    // appeared.
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<Tfquelmira> form;

    // Looks the control up by object name among all the window's descendants; it yields null for
    // an unknown name, and slots that use the result unchecked depend on every name in their data
    // rows existing.
    QWidget* widget(const QString& name) const { return form->findChild<QWidget*>(name); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Gives an empty name when no widget has the focus, so a focus comparison fails with readable
    // text instead of dereferencing null.
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }

    // Turns the mouse wheel one notch down over the middle of control, as the window
    // system delivers it: to the innermost widget there, passed up until one takes it.
    static void turnWheelOver(QWidget* control)
    {
        const QPoint centre = control->rect().center();
        // childAt finds the innermost child under the centre, for example the line edit inside a
        // date picker; when there is none the event goes to the control itself.
        QWidget* under = control->childAt(centre) ? control->childAt(centre) : control;
        // The wheel event's position must be in the receiving widget's own coordinates, not the
        // control's.
        const QPoint at = under->mapFrom(control, centre);
        // An angle delta of (0, -120) is one standard notch toward the user; the pixel delta stays
        // empty and the direction is not inverted.
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Marks the event as spontaneous so the application handles it as one from the window
        // system rather than one sent by code.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Goes through the application's notify, where an unaccepted wheel event is passed on to
        // the parents, as a real turn would be.
        QApplication::instance()->notify(under, &wheel);
    }
    // What a date picker or the server box shows.
    static QString shownText(QWidget* control)
    {
        // Only the server box is a combo box; any other control is cast to a date edit unchecked,
        // so callers must pass nothing else.
        if (auto* box = qobject_cast<QComboBox*>(control))
            return box->currentText();
        return static_cast<QDateTimeEdit*>(control)->text();
    }

private slots:
    void init()
    {
        // Built in this order and reset in reverse in cleanup, so the window never outlives the
        // installation and recorder that existed while it was built.
        installation = std::make_unique<TestInstallation>();
        messages = std::make_unique<MessageRecorder>();
        form = std::make_unique<Tfquelmira>();
    }
    void cleanup()
    {
        form.reset();
        messages.reset();
        installation.reset();
    }

    void windowOpensAsDesigned()
    {
        // The global fquelmira refers to the window init just made.
        QCOMPARE(fquelmira, form.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("Corvanda"));
        // Checked before showing: the designed client size of 346 by 284.
        QCOMPARE(form->size(), QSize(346, 284));
        QVERIFY(ShowActive(form.get()));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The frame's centre may be off the primary screen's centre by at most one pixel in total
        // over both axes, which leaves room for halving an odd length.
        QVERIFY((form->frameGeometry().center() - screen.center()).manhattanLength() <= 1);

        QCOMPARE(focusedName(), QStringLiteral("Servidor"));
        QVERIFY(!form->SpeedButton3->isEnabled());
        QVERIFY(form->SpeedButton2->isEnabled());
        QVERIFY(!form->Panel5->isVisible());
        QVERIFY(!form->AdvPanel1->isVisible());
        // Both pickers start at the same fixed designed moment, not at the current date and time.
        const QDateTime designed(QDate(2003, 1, 20), QTime(6, 44, 23, 280));
        QCOMPARE(form->EFecIni->DateTime(), designed);
        QCOMPARE(form->EFecFin->DateTime(), designed);
        QCOMPARE(form->EFecIni->date(), QDate(2003, 1, 20));
        QVERIFY(form->EFecIni->calendarPopup());
        for (TEdit* edit : {form->Tusua, form->TClave, form->Cia, form->Pref})
            QVERIFY(edit->text().isEmpty());
        QVERIFY(!form->Servidor->isEditable());
        QCOMPARE(form->Servidor->currentText(), QString());
        // Building and showing the window raised no error display.
        QVERIFY(messages->texts(TMessageDisplay::Kind::ErrorDisplay).isEmpty());
    }

    // The server box that has the focus at start shows it: it looks otherwise than when
    // the focus is elsewhere. So does the next field after Enter.
    void theFocusedControlShowsItsFocus()
    {
        // Two entries give the box something to draw, so its look with and without the focus can
        // differ.
        form->Servidor->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(focusedName(), QStringLiteral("Servidor"));
        // Images are grabbed while Servidor still has the focus; after Enter both controls must
        // look different, one for losing the focus and one for gaining it.
        const QImage focusedBox = form->Servidor->grab().toImage();
        const QImage user = form->Tusua->grab().toImage();
        QTest::keyClick(form->Servidor, Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("Tusua"));
        QVERIFY(form->Servidor->grab().toImage() != focusedBox);
        QVERIFY(form->Tusua->grab().toImage() != user);
    }

    void controlsAreWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        // An empty parent means the control sits directly on the window.
        QTest::newRow("Panel2") << "Panel2" << "" << QRect(0, 0, 346, 57);
        QTest::newRow("Label2") << "Label2" << "Panel2" << QRect(16, 6, 333, 49);
        QTest::newRow("GroupBox1") << "GroupBox1" << "" << QRect(0, 57, 346, 105);
        QTest::newRow("Servidor") << "Servidor" << "GroupBox1" << QRect(76, 8, 120, 21);
        QTest::newRow("Tusua") << "Tusua" << "GroupBox1" << QRect(76, 32, 97, 21);
        QTest::newRow("TClave") << "TClave" << "GroupBox1" << QRect(76, 56, 97, 21);
        QTest::newRow("Cia") << "Cia" << "GroupBox1" << QRect(76, 80, 45, 21);
        QTest::newRow("GroupBox2") << "GroupBox2" << "" << QRect(0, 162, 346, 69);
        QTest::newRow("EFecIni") << "EFecIni" << "GroupBox2" << QRect(45, 16, 89, 21);
        QTest::newRow("EFecFin") << "EFecFin" << "GroupBox2" << QRect(173, 15, 89, 21);
        QTest::newRow("Pref") << "Pref" << "GroupBox2" << QRect(173, 42, 49, 21);
        QTest::newRow("Panel1") << "Panel1" << "" << QRect(0, 231, 346, 53);
        QTest::newRow("SpeedButton3") << "SpeedButton3" << "Panel1" << QRect(37, 2, 65, 50);
        QTest::newRow("SpeedButton2") << "SpeedButton2" << "Panel1" << QRect(205, 2, 65, 50);
        QTest::newRow("Panel5") << "Panel5" << "" << QRect(8, 66, 337, 41);
        QTest::newRow("AdvPanel1") << "AdvPanel1" << "" << QRect(24, 72, 305, 169);
        QTest::newRow("DBGridEh2") << "DBGridEh2" << "AdvPanel1" << QRect(1, 19, 303, 131);
        QTest::newRow("DBNavigator1") << "DBNavigator1" << "AdvPanel1" << QRect(1, 150, 303, 18);
    }
    void controlsAreWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QVERIFY(ShowActive(form.get()));
        QWidget* w = widget(name);
        QVERIFY(w);
        // The parent is compared by object name, with the empty column standing for the window's
        // own name.
        QCOMPARE(w->parentWidget()->objectName(), parent.isEmpty() ? form->objectName() : parent);
        QCOMPARE(w->geometry(), geometry);
        // Each control is also a component: registered under its Name, owned by the window and
        // found again by FindComponent.
        auto* component = dynamic_cast<TComponent*>(w);
        QVERIFY(component);
        QCOMPARE(component->Name, name);
        QCOMPARE(component->Owner(), static_cast<TComponent*>(form.get()));
        QCOMPARE(form->FindComponent(name), component);
    }

    void textsAndFonts()
    {
        const QList<std::pair<TLabel*, QString>> labels = {
            {form->Label5, "Servidor : "}, {form->Label8, "Usuario : "}, {form->Label9, "Clave : "},
            {form->Label6, "Compañía:"},   {form->Label4, "Desde:"},     {form->Label10, "Hasta:"},
            {form->Label11, "Prefijo:"},   {form->Label7, "Rev:2023/03/30"},
        };
        for (const auto& [label, text] : labels)
            QCOMPARE(label->text(), text);
        QCOMPARE(form->Label2->text(), QStringLiteral("Este programa genera la contabilización de las ventas diarias de "
                                                      "un punto de venta y con el prefijo especificado."));
        QVERIFY(form->Label2->wordWrap());
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("Origen:"));
        QCOMPARE(form->GroupBox2->title(), QStringLiteral("Parámetros "));
        QCOMPARE(form->SpeedButton3->text(), QStringLiteral("F2: Ejecutar"));
        QCOMPARE(form->SpeedButton2->text(), QStringLiteral("Esc: Cancelar"));
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("Generando informe. espere un momento..."));
        QCOMPARE(form->AdvPanel1->CaptionText(), QStringLiteral("Tarifas"));

        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Tusua->font().pixelSize(), 11);
        QCOMPARE(form->Panel5->font().pixelSize(), 13);
        // Panel5's text is dark blue, red 0, green 0, blue 128.
        QCOMPARE(form->Panel5->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        for (QWidget* narrow : std::initializer_list<QWidget*>{form->SpeedButton2, form->SpeedButton3, form->Label7}) {
            QCOMPARE(narrow->font().family(), QStringLiteral("Arial Narrow"));
            QCOMPARE(narrow->font().pixelSize(), 11);
        }
        for (TSpeedButton* button : {form->SpeedButton2, form->SpeedButton3}) {
            QVERIFY(button->Flat);
            // The buttons' glyph size matches the 46 by 32 pictures checked in the next slot.
            QCOMPARE(button->Glyph().size(), QSize(46, 32));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    void pictures()
    {
        const QImage icon = Pictures::MAINICON();
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.format(), QImage::Format_Indexed8);
        QVERIFY(icon.colorCount() <= 256);
        // The icon's top-left pixel is fully transparent.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        for (const QImage& glyph : {Pictures::CancelGlyph(), Pictures::RunGlyph()}) {
            QCOMPARE(glyph.size(), QSize(46, 32));
            QCOMPARE(glyph.depth(), 24);
            // The source glyphs have the grey (224, 223, 227) in their bottom-left corner.
            QCOMPARE(glyph.pixelColor(0, 31), QColor(224, 223, 227));
        }
        // What the buttons show: the grey around the picture is transparent.
        const QImage shown = form->SpeedButton2->Glyph().toImage();
        // On the button that grey becomes transparent at (0, 31), while a pixel in the picture's
        // middle, (23, 16), stays fully opaque.
        QCOMPARE(shown.pixelColor(0, 31).alpha(), 0);
        QCOMPARE(shown.pixelColor(23, 16).alpha(), 255);
    }

    void passwordShowsStarsAndKeepsText()
    {
        QVERIFY(ShowActive(form.get()));
        form->TClave->setFocus();
        QTest::keyClicks(form->TClave, QStringLiteral("s3cr=t"));
        QCOMPARE(form->TClave->text(), QStringLiteral("s3cr=t"));
        // One star per typed character: six characters give six stars, while text keeps what was
        // typed.
        QCOMPARE(form->TClave->displayText(), QStringLiteral("******"));
    }

    void serverBoxTakesNoTypedText()
    {
        QVERIFY(ShowActive(form.get()));
        // The box is not editable, so typed letters neither become its text nor move the focus.
        QTest::keyClicks(form->Servidor, QStringLiteral("abc"));
        QCOMPARE(form->Servidor->currentText(), QString());
        QCOMPARE(focusedName(), QStringLiteral("Servidor"));
    }

    void floatingPanelsLieAboveTheRest()
    {
        QVERIFY(ShowActive(form.get()));
        form->Panel5->show();
        form->AdvPanel1->show();
        // Inside both panels, AdvPanel1 is on top; beside it, Panel5 covers the origin group.
        const auto inAdjustmentPanel = [this](QWidget* w) {
            return w == form->AdvPanel1 || form->AdvPanel1->isAncestorOf(w);
        };
        // (100, 100) lies inside both Panel5 (x 8 to 344, y 66 to 106) and AdvPanel1 (x 24 to 328,
        // y 72 to 240), and AdvPanel1 wins.
        QVERIFY(inAdjustmentPanel(form->childAt(100, 100)));
        // (12, 100) is left of AdvPanel1's x 24 but inside Panel5, which hides GroupBox1 there.
        QCOMPARE(form->childAt(12, 100), static_cast<QWidget*>(form->Panel5));
        // (100, 240) is AdvPanel1's last row and also inside Panel1, which begins at y 231, so
        // AdvPanel1 also lies above the button panel.
        QVERIFY(inAdjustmentPanel(form->childAt(100, 240)));
    }

    void enterMovesToTheNextField_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        const QStringList order = {"Servidor", "Tusua", "TClave", "Cia", "EFecIni", "EFecFin", "Pref"};
        // Three rows for each of the six neighbouring pairs, eighteen in all; Shift+Enter moves
        // forward like plain Enter.
        for (int i = 0; i + 1 < order.size(); ++i) {
            const QByteArray from = order[i].toLatin1();
            QTest::newRow(from + " Enter") << order[i] << int(Qt::Key_Return) << int(Qt::NoModifier) << order[i + 1];
            QTest::newRow(from + " Shift+Enter")
                << order[i] << int(Qt::Key_Return) << int(Qt::ShiftModifier) << order[i + 1];
            QTest::newRow(from + " keypad Enter")
                << order[i] << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << order[i + 1];
        }
        // Enter on the last field does not wrap to the first, unlike Tab.
        QTest::newRow("Pref Enter stays") << "Pref" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Pref";
        QTest::newRow("Pref keypad Enter stays") << "Pref" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Pref";
        // Ctrl+Enter does not count as a move and leaves the focus in place.
        QTest::newRow("Ctrl+Enter types a line feed") << "Tusua" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                      << "Tusua";
    }
    void enterMovesToTheNextField()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QVERIFY(ShowActive(form.get()));
        widget(from)->setFocus();
        QCOMPARE(focusedName(), from);
        // The key goes to whatever holds the focus, which the previous line proved is from.
        QTest::keyClick(focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(focusedName(), to);
    }

    void enterIsSwallowedByTheMove()
    {
        QVERIFY(ShowActive(form.get()));
        form->Tusua->setFocus();
        QSignalSpy returnPressed(form->Tusua, &QLineEdit::returnPressed);
        QTest::keyClick(form->Tusua, Qt::Key_Return);
        // The line edit never reports Enter: the move consumes the key before the edit handles it.
        QCOMPARE(returnPressed.count(), 0);
        QCOMPARE(focusedName(), QStringLiteral("TClave"));
    }

    void enteratabRunsTheCompanyExitBeforeItReturns()
    {
        QVERIFY(ShowActive(form.get()));
        // Of these four fields, only the company and prefix boxes come with exit handlers from the
        // window.
        QVERIFY(form->Cia->OnExit && form->Pref->OnExit);
        QVERIFY(!form->Tusua->OnExit && !form->EFecIni->OnExit);
        int exits = 0;
        QString focusDuringExit;
        form->Cia->OnExit = [&](TObject* sender) {
            QCOMPARE(sender, static_cast<TObject*>(form->Cia));
            ++exits;
            focusDuringExit = focusedName();
        };
        form->Cia->setFocus();
        // Character 13 is the carriage return Enteratab reacts to; it sets the key to 0 so nothing
        // else handles it.
        QChar key(13);
        form->Enteratab(form->Cia, key);
        QCOMPARE(key, QChar(0));
        QCOMPARE(exits, 1);
        // The exit handler ran once, before Enteratab returned, and by then the focus was already
        // in EFecIni.
        QCOMPARE(focusDuringExit, QStringLiteral("EFecIni"));

        // Any other character passes through unchanged and the focus stays.
        QChar other('a');
        form->Enteratab(form->EFecIni, other);
        QCOMPARE(other, QChar('a'));
        QCOMPARE(focusedName(), QStringLiteral("EFecIni"));
    }

    void prefixExitRunsOnTab()
    {
        QVERIFY(ShowActive(form.get()));
        int exits = 0;
        form->Pref->OnExit = [&](TObject*) { ++exits; };
        form->Pref->setFocus();
        // Tab from the prefix wraps to the server box and fires the prefix's exit once.
        QTest::keyClick(form->Pref, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Servidor"));
        QCOMPARE(exits, 1);
    }

    void tabWalksTheFieldsAndWraps()
    {
        QVERIFY(ShowActive(form.get()));
        QStringList forward;
        // Seven Tabs from the server box visit the six other fields and come back to it; seven
        // Backtabs walk the same ring backward.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            forward << focusedName();
        }
        QCOMPARE(forward, QStringList({"Tusua", "TClave", "Cia", "EFecIni", "EFecFin", "Pref", "Servidor"}));
        QStringList backward;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusedName();
        }
        QCOMPARE(backward, QStringList({"Pref", "EFecFin", "EFecIni", "Cia", "TClave", "Tusua", "Servidor"}));
    }

    void tabEntersTheAdjustmentPanelOnlyWhileItIsShown()
    {
        QVERIFY(ShowActive(form.get()));
        form->Pref->setFocus();
        // While AdvPanel1 is hidden, the grid is skipped and Tab from the prefix wraps to the
        // server box.
        QTest::keyClick(form->Pref, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Servidor"));

        form->AdvPanel1->show();
        form->Pref->setFocus();
        QTest::keyClick(form->Pref, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("DBGridEh2"));
        // Inside the grid Tab moves between cells and never leaves it; the navigator is
        // no tab stop.
        QTest::keyClick(form->DBGridEh2, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("DBGridEh2"));
        form->Servidor->setFocus();
        // Backtab from the server box reaches the grid, so the grid sits between the prefix and
        // the server box in the ring.
        QTest::keyClick(form->Servidor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("DBGridEh2"));
    }

    // A wheel turn over a date picker or the server box while the focus is elsewhere (in
    // the prefix, whose exit would log in again) changes nothing and moves no focus; with
    // the focus in that control, it steps its value.
    void wheelChangesAControlOnlyWhileItHasTheFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("start date") << "EFecIni";
        QTest::newRow("end date") << "EFecFin";
        QTest::newRow("server box") << "Servidor";
    }
    void wheelChangesAControlOnlyWhileItHasTheFocus()
    {
        QFETCH(QString, name);
        form->Servidor->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        QVERIFY(ShowActive(form.get()));
        int exits = 0;
        // Counts prefix exits: a wheel turn elsewhere must not take the focus from the prefix.
        form->Pref->OnExit = [&](TObject*) { ++exits; };
        form->Pref->setFocus();
        QWidget* control = widget(name);
        const QString before = shownText(control);

        turnWheelOver(control);
        QCOMPARE(focusedName(), QStringLiteral("Pref"));
        QCOMPARE(exits, 0);
        QCOMPARE(shownText(control), before);

        QTest::keyClick(form->Pref, Qt::Key_Tab);  // leaves the prefix
        // The focus is given directly after Tab has moved it away from the prefix, so this turn
        // happens with the focus in the control.
        control->setFocus();
        turnWheelOver(control);
        QCOMPARE(focusedName(), name);
        // On failure the message shows the value from before the turn.
        QVERIFY2(shownText(control) != before, qPrintable(before));
    }

    void resizingStretchesTheAlignedControls_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed") << QSize(346, 284);
        QTest::newRow("larger") << QSize(500, 400);
        QTest::newRow("taller only") << QSize(346, 350);
        QTest::newRow("smaller") << QSize(300, 250);
        // At height 200 the space left for the parameters is 200 - 53 - 162 = -15, clamped to 0.
        QTest::newRow("too low for the parameters") << QSize(346, 200);
    }
    void resizingStretchesTheAlignedControls()
    {
        QFETCH(QSize, size);
        QVERIFY(ShowActive(form.get()));
        form->resize(size);
        QTRY_COMPARE(form->size(), size);
        const int w = size.width();
        // Panel2 stays at the top and GroupBox1 below it, both with the full width and their
        // designed heights.
        QCOMPARE(form->Panel2->geometry(), QRect(0, 0, w, 57));
        QCOMPARE(form->GroupBox1->geometry(), QRect(0, 57, w, 105));
        // Panel1 stays at the bottom: at height 400 it starts at y 347.
        QCOMPARE(form->Panel1->geometry(), QRect(0, size.height() - 53, w, 53));
        // GroupBox2 fills what lies between, for example 400 - 53 - 162 = 185 at height 400, never
        // less than zero.
        QCOMPARE(form->GroupBox2->geometry(), QRect(0, 162, w, std::max(0, size.height() - 53 - 162)));
        // Floating panels and controls that are not aligned keep their designed geometry whatever
        // the size.
        QCOMPARE(form->Panel5->geometry(), QRect(8, 66, 337, 41));
        QCOMPARE(form->AdvPanel1->geometry(), QRect(24, 72, 305, 169));
        QCOMPARE(form->Pref->geometry(), QRect(173, 42, 49, 21));
        QCOMPARE(form->SpeedButton2->geometry(), QRect(205, 2, 65, 50));
    }

    void disabledRunButtonIgnoresClicks()
    {
        QVERIFY(ShowActive(form.get()));
        int clicks = 0;
        form->SpeedButton3->OnClick = [&](TObject*) { ++clicks; };
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        // The button starts disabled, so a click does not reach its handler.
        QCOMPARE(clicks, 0);
        form->SpeedButton3->setEnabled(true);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The button takes no focus, so clicking it leaves the focus in the server box.
        QCOMPARE(focusedName(), QStringLiteral("Servidor"));
    }

    void closingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("viaButton");
        QTest::newRow("Esc: Cancelar") << true;
        QTest::newRow("close box") << false;
    }
    void closingEndsTheProgram()
    {
        QFETCH(bool, viaButton);
        QVERIFY(ShowActive(form.get()));
        int closes = 0;
        TCloseAction answer = caNone;
        // The window's own close handler is kept and called from the wrapper, so the slot sees
        // what that handler does with the action.
        auto formClose = form->OnClose;
        form->OnClose = [&](TObject* sender, TCloseAction& action) {
            ++closes;
            // The close action arrives as caHide; the window's handler changes it to caFree.
            QCOMPARE(action, caHide);
            formClose(sender, action);
            answer = action;
        };
        if (viaButton)
            QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        else
            form->close();
        QCOMPARE(closes, 1);
        QCOMPARE(answer, caFree);
        // The window stays on screen until the program ends.
        QVERIFY(form->isVisible());
        // The program loop ends within five seconds with exit code 0, and while the program ends
        // the close handler does not run again.
        QCOMPARE(RunProgramLoop(5000), 0);
        QCOMPARE(closes, 1);
        // Closing the window raised no error display.
        QVERIFY(messages->texts(TMessageDisplay::Kind::ErrorDisplay).isEmpty());
    }
};

QUELMIRA_TEST_MAIN(tst_Tfquelmira)
#include "tst_Tfquelmira.moc"
