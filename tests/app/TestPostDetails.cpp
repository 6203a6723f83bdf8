// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainController.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeNetwork.h"
#include "mock/FakePage.h"
#include "site/SubmitPage.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Base address given to AppSettings. The form's address is built from it by SubmitPage::address,
// and the "elsewhere" page in the last test shares this origin and differs only in path.
const QString kSite = "http://127.0.0.1:8123";
// The four fields expected back after a reload. title and post_url are left out because they are
// checked to come back empty.
const QStringList kDetailFields = {"blog_name", "blog_url", "author", "email"};
// Typed into the form by several tests. It includes the per-post fields too, so a test can show
// that only the four detail fields return.
const QMap<QString, QString> kTyped = {
    {"blog_name", "Mile Markers"}, {"blog_url", "http://miles.test"},
    {"author", "Ann Ode"},         {"email", "ann@miles.test"},
    {"title", "My trip"},          {"post_url", "http://miles.test/trip"},
};

// The first tab's form as the directory serves it: the post's fields, empty unless given.
void loadForm(FakePage& page, const QString& address, const QMap<QString, QString>& values = {})
{
    // post_url is not among the fields added below: loadSubmissionForm already gives the page an
    // element of that name, so a given value is set on it as an attribute instead.
    page.loadSubmissionForm(address);
    // values.value returns an empty string for a name not given, so with no values every field
    // loads empty.
    for (const char* name : {"blog_name", "blog_url", "title", "author", "email"})
        page.addField(name, values.value(name));
    if (values.contains("post_url"))
        page.setAttribute(page.elementsNamed("post_url").first(), "value", values.value("post_url"));
}

QString field(FakePage& page, const QString& name)
{
    return page.fieldValue(name);
}

struct Program
{
    // With no file name the details are never tied to a file, so nothing outlives this Program.
    explicit Program(const QString& detailsFile = {})
    {
        if (!detailsFile.isEmpty())
            form.postDetails.keepIn(detailsFile);
        // Every navigation loads the form afresh, empty, and reports the load.
        view1.onNavigate = [this](const QString& address) { loadForm(view1, address); };
    }
    QString address() const { return SubmitPage::address(kSite); }
    // The controller reacts to pageLoaded; filling the page without the signal would make it
    // neither read nor fill anything.
    void load(const QMap<QString, QString>& values = {})
    {
        loadForm(view1, address(), values);
        emit view1.pageLoaded();
    }
    // Emits only the signal, so the page's content must already be in place, either from
    // onNavigate or from loadForm.
    void reloadThroughTheNavigation() { emit view1.pageLoaded(); }
    // Writes the first element of each name, so every key must name a field the page holds.
    void type(const QMap<QString, QString>& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            view1.setAttribute(view1.elementsNamed(it.key()).first(), "value", it.value());
    }

    FakeDesktop desktop;
    FakeNetwork network;
    FakePage view1;
    FakePage view2;
    // Declared after the fakes it takes by reference; members are built in declaration order, so
    // they exist before it is constructed.
    MainController form{desktop, network, view1, view2, AppSettings{kSite, {}, {}}};
};
} // namespace

/// The post's details are typed once: remembered from the form, filled into a form that loads empty.
class TestPostDetails final : public QObject
{
    Q_OBJECT

private slots:
    void resetAndRefreshGiveTheDetailsBack_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("Reset Page") << true;
        QTest::newRow("Refresh") << false;
    }
    void resetAndRefreshGiveTheDetailsBack()
    {
        QFETCH(bool, reset);
        Program program;
        program.load();
        program.type(kTyped);
        // In the Refresh row the page is still on the form itself, so the empty reload is put in
        // place by hand below rather than by a navigation.
        if (reset) {
            program.form.resetPage(Tab::CurrentList);
        } else {
            program.form.refreshPage(Tab::CurrentList);
            loadForm(program.view1, program.address()); // the reload comes back empty
        }
        // Without this signal the controller never sees the reloaded form, and the comparisons
        // below would find the fields empty.
        program.reloadThroughTheNavigation();

        for (const QString& name : kDetailFields)
            QCOMPARE(field(program.view1, name), kTyped.value(name));
        // What changes with every post is never carried over.
        QCOMPARE(field(program.view1, "title"), QString());
        QCOMPARE(field(program.view1, "post_url"), QString());
        // Giving the details back must raise no message box.
        QVERIFY(program.desktop.messages.isEmpty());
    }

    void theDetailsSurviveTheProgram()
    {
        QTemporaryDir folder;
        // The config folder does not exist in the fresh temporary folder; the open below
        // succeeding shows the details store created it.
        const QString file = folder.filePath("config/post-details.json");
        {
            Program first(file);
            first.load();
            first.type(kTyped);
            first.form.close();
        }
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        QVERIFY(bytes.contains("Mile Markers"));
        // The title was typed as well, yet it must not reach the file.
        QVERIFY(!bytes.contains("My trip"));

        // A second Program on the same file: the details come back though nothing is typed into
        // it.
        Program next(file);
        next.load();
        for (const QString& name : kDetailFields)
            QCOMPARE(field(next.view1, name), kTyped.value(name));
    }

    void aFilledFormIsRememberedNotOverwritten()
    {
        Program program;
        program.load();
        program.type(kTyped);
        program.form.resetPage(Tab::CurrentList);
        program.reloadThroughTheNavigation();

        // The directory's answer to a post keeps what was posted: that is taken, nothing is filled.
        QMap<QString, QString> answered = kTyped;
        answered["blog_name"] = "Renamed Blog";
        answered["email"] = QString();
        // The post's answer arrives already filled, with blog_name changed and email emptied.
        program.load(answered);
        // The empty email stays empty in the page, since a filled form is not filled. The
        // remembered values below show that the changed name replaces the old one, while the
        // emptied field does not erase the stored email.
        QCOMPARE(field(program.view1, "email"), QString());
        QCOMPARE(program.form.postDetails.values().value("blog_name"), QString("Renamed Blog"));
        QCOMPARE(program.form.postDetails.values().value("email"), kTyped.value("email"));
    }

    void anotherPageIsNeitherReadNorFilled()
    {
        Program program;
        program.load();
        program.type(kTyped);
        program.form.resetPage(Tab::CurrentList);

        // Same site, another path. Fields named like the form's are on this page, but it is not
        // the form.
        program.view1.loadEmptyDocument(kSite + "/elsewhere.html");
        program.view1.addField("blog_name", "Not mine");
        program.view1.addField("author", QString());
        emit program.view1.pageLoaded();
        program.form.resetPage(Tab::CurrentList);
        // "Not mine" was not taken in by the reset that read the page.
        QCOMPARE(program.form.postDetails.values().value("blog_name"), kTyped.value("blog_name"));

        program.view1.loadEmptyDocument(kSite + "/elsewhere.html");
        program.view1.addField("author", QString());
        emit program.view1.pageLoaded();
        // Nor is the remembered author written into this page's empty field.
        QCOMPARE(field(program.view1, "author"), QString());
    }
};

QTEST_GUILESS_MAIN(TestPostDetails)
#include "TestPostDetails.moc"
