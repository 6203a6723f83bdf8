// SPDX-License-Identifier: GPL-3.0-or-later
// The real browser view's saved copy of the shown page, against the local directory.
#include "directory/CarnivalDirectory.h"
#include "gui/WebEngineBrowserView.h"
#include "gui/WebTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <memory>
#include <optional>

class TestWebEngineSavedCopy final : public QObject
{
    Q_OBJECT

private slots:
    // The submit page is loaded once here, and every test saves a copy of that same page.
    void initTestCase()
    {
        CarnivalCatalog catalog;
        catalog.add({12, QStringLiteral("Cars & Trucks"), {{501, QStringLiteral("Sedans")}}});
        directory = std::make_unique<CarnivalDirectory>(catalog);
        QVERIFY2(!directory->start().isEmpty(), qPrintable(directory->errorString()));
        view = WebTestSupport::shownView(this);
        QVERIFY(WebTestSupport::navigateAndWait(*view, directory->submitUrl()));
    }

    void cleanupTestCase()
    {
        view.reset();
        directory->stop();
    }

    void theShownPageIsSavedWholeAsMhtml()
    {
        // The folders answers/run do not exist yet. Opening the file below shows that saveCopy
        // created them.
        const QString path = folder.filePath("answers/run/7.mhtml");
        std::optional<bool> saved;
        view->saveCopy(path, this, [&](bool ok) { saved = ok; });
        QVERIFY(!saved); // reported later, never from inside the call
        QTRY_VERIFY_WITH_TIMEOUT(saved.has_value(), 20000);
        QVERIFY(*saved);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray copy = file.readAll();
        // An MHTML copy is a MIME multipart/related document. On failure, the first 200 bytes are
        // shown.
        QVERIFY2(copy.contains("multipart/related"), copy.left(200).constData());
        QVERIFY(copy.contains("Cars"));
        // Only the MHTML copy is written; no image goes beside it.
        QVERIFY(!QFile::exists(folder.filePath("answers/run/7.png")));
    }

    void aCopyForAContextGoneReportsNothing()
    {
        auto context = std::make_unique<QObject>();
        bool called = false;
        // The callback is tied to context, which is destroyed right after the call, before any
        // report could arrive.
        view->saveCopy(folder.filePath("gone.mhtml"), context.get(), [&](bool) { called = true; });
        context.reset();
        // The copy still completes; its report has nobody to go to.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("gone.mhtml")), 20000);
        // An extra 100 ms after the file appears gives a late report time to arrive, so called
        // would catch it.
        QTest::qWait(100);
        QVERIFY(!called);
    }

    void aCopyThatCannotBeWrittenSaysSo()
    {
        // An ordinary file named "file" makes the folder "file/inside" impossible to create, so
        // the save has to fail.
        QFile blocker(folder.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        std::optional<bool> saved;
        view->saveCopy(folder.filePath("file/inside/1.mhtml"), this, [&](bool ok) { saved = ok; });
        QVERIFY(!saved);
        QTRY_VERIFY(saved.has_value());
        // A failure is reported through the same asynchronous callback, with false.
        QVERIFY(!*saved);
    }

private:
    // folder is declared first, so the temporary directory is removed last, after the view and the
    // directory.
    QTemporaryDir folder;
    std::unique_ptr<CarnivalDirectory> directory;
    std::unique_ptr<WebEngineBrowserView> view;
};

QTEST_MAIN(TestWebEngineSavedCopy)
#include "TestWebEngineSavedCopy.moc"
