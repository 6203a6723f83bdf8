// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "directory/CarnivalDirectory.h"
#include "directory/DemoRelease.h"
#include "mock/FakeWizardView.h"
#include "update/ReleaseRig.h"
#include "update/SigningKeyPair.h"
#include "update/UpdateWizardController.h"
#include "update/UpdateWizardLauncher.h"

#include <QTest>

using namespace ReleaseTest;

namespace {
/// Writes a key folder as the build makes it: demo.key, the secret key's base64; demo.pub, the public
/// key's base64 (here optionally another pair's).
void writeKeyFolder(const QString& folder, const SigningKeyPair& secret, const SigningKeyPair& published)
{
    // The folder is made first because both key files are written inside it.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/demo.key", secret.secretKey.toBase64() + "\n"));
    QVERIFY(writeFile(folder + "/demo.pub", published.publicKey.toBase64() + "\n"));
}

// Wraps a press of button as a Step that can be queued on a FakeWizardView.
FakeWizardView::Step click(WizardButton button)
{
    return [button](FakeWizardView& view) { view.click(button); };
}
} // namespace

// The demo's own update, signed with the build's demo key and served by the local directory.
class TestDemoRelease final : public QObject
{
    Q_OBJECT

private slots:
    // libsodium's init returns 0 when it first initialises, 1 when it was already initialised and
    // -1 on failure, so both 0 and 1 pass here.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void installsOnceThroughTheSignedPath()
    {
        ReleaseRig rig;
        const SigningKeyPair demo = SigningKeyPair::fromSeed('d');
        // The same pair is both secret and published, so demo.pub carries the public key that
        // matches the signing key.
        writeKeyFolder(rig.path("demo-key"), demo, demo);
        CarnivalDirectory directory;
        // An empty address from start is treated as the directory not running.
        QVERIFY(!directory.start().isEmpty());
        const DemoRelease::Published release =
            DemoRelease::publish(directory, rig.path("demo-updates"), rig.path("demo-key"));
        // An empty error together with the demo pair's public key shows that publish read the key
        // folder written above.
        QCOMPARE(release.error, QString());
        QCOMPARE(release.publicKey, demo.publicKeyBase64());
        // The engine is pointed at the served control file and told to check it against the
        // published key.
        rig.engine->setUrl(release.controlFileUrl);
        rig.engine->setUpdateKey(release.publicKey);
        // Its version is newer than the program's own, so the program offers it.
        rig.engine->setInstalledProgram(QString::fromUtf8(TestPaths::kProgram));
        QVERIFY(rig.engine->isUpdatePending());

        std::shared_ptr<FakeWizardView> view;
        // The launcher calls this factory to build its view; view is captured by reference so the
        // test can still inspect it after showUpdateWizard returns.
        UpdateWizardLauncher wizard(*rig.engine, [&](UpdateWizardController& logic) {
            view = std::make_shared<FakeWizardView>(logic);
            // The four clicks are queued in the order the wizard asks for them.
            view->steps = QQueue<FakeWizardView::Step>(
                {click(WizardButton::GetUpdate), click(WizardButton::WhatsNewNext),
                 click(WizardButton::ComponentsNext), click(WizardButton::Restart)});
            return view;
        });
        wizard.showUpdateWizard();
        QCOMPARE(view->faults, QStringList());
        QCOMPARE(view->pages,
                 (QList<WizardPage>{WizardPage::Start, WizardPage::Version, WizardPage::WhatsNew,
                                    WizardPage::Components, WizardPage::Download, WizardPage::End}));
        QCOMPARE(view->notes.value(0), QString("Signed demo update"));
        QCOMPARE(rig.desktop.messages, QStringList());
        // The installed file's text shows that the download was unpacked into the program's app
        // folder.
        QVERIFY(readAll(rig.path("app/") + DemoRelease::kInstalledFile).startsWith("This file came with"));
        // Once there, the demo offers it no more.
        QVERIFY(!rig.engine->isUpdatePending());
        QVERIFY(!rig.engine->isControlFileUnverified());
    }

    void aKeyOtherThanTheDemoKeyRefusesIt()
    {
        ReleaseRig rig;
        // The secret key comes from seed 'd' but demo.pub holds the public key of seed 'x', so the
        // signature cannot verify against the published key.
        writeKeyFolder(rig.path("demo-key"), SigningKeyPair::fromSeed('d'), SigningKeyPair::fromSeed('x'));
        CarnivalDirectory directory;
        QVERIFY(!directory.start().isEmpty());
        const DemoRelease::Published release =
            DemoRelease::publish(directory, rig.path("demo-updates"), rig.path("demo-key"));
        rig.engine->setUrl(release.controlFileUrl);
        rig.engine->setUpdateKey(release.publicKey);
        // Besides offering no update, the engine marks the control file as unverified.
        QVERIFY(!rig.engine->isUpdatePending());
        QVERIFY(rig.engine->isControlFileUnverified());
    }

    void withoutTheBuildsKeyThereIsNoRelease()
    {
        // A fresh temporary root, so there is no demo-key folder for publish to read.
        QTemporaryDir root;
        CarnivalDirectory directory;
        QVERIFY(!directory.start().isEmpty());
        const DemoRelease::Published release =
            DemoRelease::publish(directory, root.filePath("demo-updates"), root.filePath("demo-key"));
        QVERIFY(release.controlFileUrl.isEmpty());
        QVERIFY(release.error.contains("no demo key"));
        // A missing key leaves no partly made updates folder behind.
        QVERIFY(!QFileInfo::exists(root.filePath("demo-updates")));
    }
};

QTEST_GUILESS_MAIN(TestDemoRelease)
#include "TestDemoRelease.moc"
