// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/Permalink.h"

#include <QTest>

class TestPermalink final : public QObject
{
    Q_OBJECT

private slots:
    // isAcceptable allows only http and https with a host, in any letter case of the scheme,
    // ignoring surrounding blanks.
    void acceptsOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("http") << "http://blog.example/2024/post" << true;
        QTest::newRow("https, upper-case scheme") << "HTTPS://blog.example/post" << true;
        QTest::newRow("blanks around") << "  http://blog.example/post  " << true;
        QTest::newRow("plain words") << "not a url" << false;
        // A non-web scheme is refused even though it parses.
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://x/y" << false;
        // A scheme without a host is refused.
        QTest::newRow("no host") << "http://" << false;
        // Without a scheme the text is refused, even if it looks like a host and path.
        QTest::newRow("no scheme") << "blog.example/post" << false;
        QTest::newRow("empty") << "" << false;
    }
    void acceptsOnlyWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QCOMPARE(Permalink::isAcceptable(text), acceptable);
    }

    // Two addresses share a key when they differ only in the case of scheme or host, a default
    // port, a fragment or one trailing slash; a different path case, port, query or scheme gives
    // another key.
    void keysNameTheSamePostAlike_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case of scheme and host") << "HTTP://Blog.Example/post"
                                                 << "http://blog.example/post" << true;
        QTest::newRow("default port") << "http://blog.example:80/post"
                                      << "http://blog.example/post" << true;
        QTest::newRow("https default port") << "https://blog.example:443/post"
                                            << "https://blog.example/post" << true;
        QTest::newRow("fragment") << "http://blog.example/post#comments"
                                  << "http://blog.example/post" << true;
        QTest::newRow("one trailing slash") << "http://blog.example/post/"
                                            << "http://blog.example/post" << true;
        // A bare host keys alike with or without its slash.
        QTest::newRow("host only") << "http://blog.example/"
                                   << "http://blog.example" << true;
        QTest::newRow("case of the path") << "http://blog.example/Post"
                                          << "http://blog.example/post" << false;
        QTest::newRow("another port") << "http://blog.example:8080/post"
                                      << "http://blog.example/post" << false;
        // The query stays part of the key, so p=1 and p=2 are different posts.
        QTest::newRow("the query") << "http://blog.example/post?p=1"
                                   << "http://blog.example/post?p=2" << false;
        QTest::newRow("scheme") << "https://blog.example/post"
                                << "http://blog.example/post" << false;
    }
    void keysNameTheSamePostAlike()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Only the keys are compared, never the texts themselves.
        QCOMPARE(Permalink::key(a) == Permalink::key(b), same);
    }
};

QTEST_GUILESS_MAIN(TestPermalink)
#include "TestPermalink.moc"
