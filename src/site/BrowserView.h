// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

/// An error raised by a page operation: no document, a page still loading, an element gone.
class PageError : public std::runtime_error
{
public:
    explicit PageError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

/// A handle to an element of the document a view shows. Valid until the view loads another page.
struct Element
{
    quint64 id = 0;
    friend bool operator==(Element, Element) = default;
};

/// What a loaded page says, read in one go: where the view ended, the page's title, the visible
/// texts of the elements that carry the directory's messages, and whether it asks for a password.
struct PageAnswer
{
    QString url;
    QString title;
    QStringList errors;   // visible texts of the elements that match the error selectors
    QStringList messages; // visible texts of the elements that match the message selectors
    QString text;         // the page's visible text, cut to kMaxText characters
    bool passwordField = false;
    static constexpr int kMaxText = 20000;
};

/// How the load that ended last went: the answer's status and where the view ended.
struct LoadResult
{
    bool ok = false;
    int httpStatus = 0; // 0: no HTTP answer known
    int retryAfterSeconds = -1;
    bool failedBeforeSending = false; // the request never left (see BrowserView::failedBeforeSending)
    QString url;
    /// Running since the engine itself saw the load end, before the view's own checks of the page;
    /// invalid when the view cannot tell.
    QElapsedTimer sinceEnded;
};

/// What a row asks the submission form to hold. The form is the one that holds the submit button.
struct FormFill
{
    QString submitButton;   // id or name of the form's submit button
    QString carnivalSelect; // name of the carnival drop-down
    QString categorySelect; // name of the category drop-down
    QString carnivalRef;    // empty: leave the drop-downs as they are
    QString categoryRef;    // empty or "0": no category
    /// Written, by name, before the drop-downs; names the form lacks are left out.
    QList<QPair<QString, QString>> fields;
    /// Before it reads the form back, the fill waits until the row's options are offered and the page
    /// has been quiet this long (no DOM change, no request under way), at most readyLimitMs. Options
    /// still missing once the page has been that quiet after the fill are taken as not offered.
    int quietMs = 300;
    int readyLimitMs = 5000;
};

/// A field of the submission form as it stands.
struct FormField
{
    QString name;
    QString value;
    QString type;  // "text", "textarea", "select", "checkbox", ...
    QString label; // its label or placeholder, for messages
    bool required = false;
};

/// What the submission form holds, read back by the operation that wrote it.
struct FormState
{
    bool found = false;  // the page holds a form with the submit button and the carnival drop-down
    bool ready = false;  // the row's options came and the page went quiet within the limit
    QString carnivalRef; // the chosen values, read back
    bool carnivalDisabled = false;
    QString categoryRef;
    /// The visible fields of the form other than the two drop-downs and its buttons, in document order.
    QList<FormField> fields;
};

/// A form the user sent with the page's own submit button, held by the view until the logic lets
/// it go (BrowserView::sendHeldForm) or drops it.
struct HeldForm
{
    /// The values the post would carry, by field name, in document order (a drop-down: its chosen value).
    QList<QPair<QString, QString>> fields;
    /// The chosen option's text of each drop-down, by its name.
    QList<QPair<QString, QString>> chosenTexts;
};

/// The operations the logic uses of an embedded browser view and its HTML document. Every
/// operation may throw PageError. Elements are met in document order.
class BrowserView : public QObject
{
    Q_OBJECT

public:
    explicit BrowserView(QObject* parent = nullptr);

    /// Starts loading url and returns at once.
    virtual void navigate(const QString& url) = 0;
    /// Reloads the shown page.
    virtual void refresh() = 0;
    /// Address of the shown page, exactly as the view reports it.
    virtual QString url() const = 0;
    /// True while a page loads.
    virtual bool isBusy() const = 0;
    /// True when the view holds an HTML document.
    virtual bool hasDocument() const = 0;
    /// Value of the field named name in any form; the last match wins; empty when there is none.
    virtual QString fieldValue(const QString& name) = 0;
    /// fieldValue of each name, in one go where the view can.
    virtual QStringList fieldValues(const QStringList& names)
    {
        QStringList values;
        for (const QString& name : names)
            values.append(fieldValue(name));
        return values;
    }

    /// The document's text inputs and text areas, the first of each name, in document order.
    QList<FormField> textFields();
    /// Every element of the document whose attribute "name" equals name exactly, in one look-up.
    virtual QList<Element> elementsNamed(const QString& name) = 0;
    /// Every element with the tag name, in document order.
    virtual QList<Element> getElementsByTagName(const QString& tag) = 0;
    /// The first element whose id or name equals key.
    virtual std::optional<Element> getElementById(const QString& key) = 0;

    /// The attribute as the page holds it now ("value" of a drop-down: its chosen option's value).
    virtual std::optional<QString> getAttribute(Element element, const QString& name) = 0;
    /// On a drop-down, "value" chooses the option with that value; no event fires.
    virtual void setAttribute(Element element, const QString& name, const QString& value) = 0;
    /// The element's markup; a drop-down in the form `<SELECT ...><OPTION value=1 selected>A</OPTION>...`.
    virtual QString outerHTML(Element element) = 0;
    /// As a user's click: a submit button submits its form.
    virtual void click(Element element) = 0;
    /// Runs the element's handler for the named event, such as "onchange".
    virtual void fireEvent(Element element, const QString& eventName) = 0;
    virtual void scrollIntoView(Element element, bool alignToTop) = 0;

    /// The page's answer, its texts gathered from the visible elements matching the CSS selectors.
    /// A view that cannot read pages gives only its address.
    virtual PageAnswer readAnswer(const QStringList& errorSelectors, const QStringList& messageSelectors)
    {
        Q_UNUSED(errorSelectors);
        Q_UNUSED(messageSelectors);
        PageAnswer answer;
        answer.url = url();
        return answer;
    }

    // --- Asynchronous operations: the submission run uses these and never waits for a page. ---
    // Each reports through done, called from the event loop later (never from inside the call) and
    // only while context lives. A view that cannot do better composes them of the operations above.

    /// Writes the fill into the submission form, waits until the page is ready and reads it back.
    virtual void fillForm(const FormFill& fill, QObject* context, std::function<void(const FormState&)> done);
    /// Clicks the submit button of the form last filled; false when that form is gone (nothing sent).
    virtual void submitForm(QObject* context, std::function<void(bool clicked)> done);
    /// readAnswer without waiting; nothing when the page cannot be read.
    virtual void requestAnswer(const QStringList& errorSelectors, const QStringList& messageSelectors,
                               QObject* context, std::function<void(const std::optional<PageAnswer>&)> done);
    /// Saves a copy of the shown page (MHTML, or a picture where the view can only do that) to path;
    /// false when none was written.
    virtual void saveCopy(const QString& path, QObject* context, std::function<void(bool saved)> done);
    /// The load that ended last, as of its loadFinished.
    LoadResult lastLoad() const;

    /// From the next page on, a post the user sends with the page's own submit button is held
    /// (formSubmitRequested) instead of sent; false lets such posts go at once again.
    virtual void holdUserPosts(bool hold) { Q_UNUSED(hold); }
    /// Sends the form last held (formSubmitRequested); nothing when none is held.
    virtual void sendHeldForm() {}
    /// Forgets the form last held: it is not sent.
    virtual void dropHeldForm() {}

    /// The HTTP status of the answer whose load ended last (also when the load itself reported a
    /// failure); 0 when none is known (no HTTP answer, a load from the cache, or a view that cannot
    /// tell). Valid when loadFinished is emitted.
    virtual int httpStatus() const { return 0; }
    /// That answer's Retry-After in seconds; -1 when it has none or the view cannot tell.
    virtual int retryAfterSeconds() const { return -1; }
    /// The load that ended last failed before its request could reach the server (connection
    /// refused, a name that does not resolve, an unreachable address): a post it carried never left.
    /// False whenever the view cannot tell.
    virtual bool failedBeforeSending() const { return false; }
    /// The shown page is the answer to a posted form: reloading it would post the form again.
    virtual bool showsPostAnswer() const { return false; }
    /// Started when the engine saw the load that ended last end; invalid when the view cannot tell.
    virtual QElapsedTimer loadEndClock() const { return {}; }

signals:
    /// Command 1: forward navigation became possible or not; 2: the same for back.
    void navigationStateChanged(int command, bool enable);
    /// A document finished loading.
    void pageLoaded();
    /// A page load began (a navigation, a reload or a submitted form).
    void loadStarted();
    /// The load begun last ended, successfully or not.
    void loadFinished(bool ok);
    /// The user sent the submission form with the page's own submit button; the view holds the post
    /// until sendHeldForm. The operations' own clicks never come here.
    void formSubmitRequested(const HeldForm& form);

protected:
    /// Calls done from the event loop while context lives.
    static void deliverLater(QObject* context, std::function<void()> done);

private:
    void fillNow(const FormFill& fill, FormState& state);
    bool m_lastLoadOk = false;
    FormFill m_lastFill;
};
