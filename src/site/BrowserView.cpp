// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/BrowserView.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

namespace {
const QString kValue = QStringLiteral("value");
// The input types whose value the user types.
const QSet<QString> kTextTypes = {QString(),
                                  QStringLiteral("text"),
                                  QStringLiteral("email"),
                                  QStringLiteral("url"),
                                  QStringLiteral("search"),
                                  QStringLiteral("tel"),
                                  QStringLiteral("number")};
// The pause between two attempts while the form is found but not yet ready.
constexpr int kFillRetryMs = 100;

// A category ref that is empty or "0" asks for no category.
bool noCategory(const QString& ref)
{
    return ref.isEmpty() || ref == QLatin1String("0");
}

/// A fill retried on a timer until the row's options are offered or the limit passes.
class RetriedFill final : public QObject
{
public:
    // Parented to context, so it goes away with context and done is then never called; the first
    // attempt runs from the event loop, never inside fillForm.
    RetriedFill(QObject* context, int limitMs, std::function<bool(FormState&)> attempt,
                std::function<void(const FormState&)> done)
        : QObject(context), m_limitMs(limitMs), m_attempt(std::move(attempt)), m_done(std::move(done))
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RetriedFill::tryOnce);
        m_timer.start(0);
    }

private:
    void tryOnce()
    {
        FormState state;
        const bool ready = m_attempt(state);
        // Retries only while the form is on the page, the read-back does not match yet and the
        // limit has not passed; a form that is not found ends the fill at once.
        if (!ready && state.found && m_clock.elapsed() < m_limitMs) {
            m_timer.start(kFillRetryMs);
            return;
        }
        // ready records whether the read-back matched, so done also hears of a fill whose time ran
        // out.
        state.ready = ready;
        const auto done = std::move(m_done);
        // deleteLater takes effect only in the event loop, so the object still exists while done
        // runs below.
        deleteLater();
        done(state);
    }

    int m_limitMs;
    std::function<bool(FormState&)> m_attempt;
    std::function<void(const FormState&)> m_done;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
} // namespace

BrowserView::BrowserView(QObject* parent) : QObject(parent)
{
    // Connected first, so that every other receiver of loadFinished sees its result in lastLoad().
    connect(this, &BrowserView::loadFinished, this, [this](bool ok) { m_lastLoadOk = ok; });
}

LoadResult BrowserView::lastLoad() const
{
    LoadResult result;
    result.ok = m_lastLoadOk;
    result.httpStatus = httpStatus();
    result.retryAfterSeconds = retryAfterSeconds();
    result.failedBeforeSending = failedBeforeSending();
    result.sinceEnded = loadEndClock();
    // url() may throw PageError; the result then keeps an empty address.
    try {
        result.url = url();
    } catch (const std::exception&) {
    }
    return result;
}

void BrowserView::deliverLater(QObject* context, std::function<void()> done)
{
    // A single shot with a context object is dropped when that object is destroyed first.
    QTimer::singleShot(0, context, std::move(done));
}

void BrowserView::fillForm(const FormFill& fill, QObject* context, std::function<void(const FormState&)> done)
{
    // Kept for submitForm, which clicks only while the page still holds this fill.
    m_lastFill = fill;
    new RetriedFill(
        context, fill.readyLimitMs,
        [this, fill](FormState& state) {
            // A page error during an attempt counts as a form that was not found, which ends the
            // fill with found false.
            try {
                fillNow(fill, state);
            } catch (const std::exception&) {
                state = FormState{};
            }
            // Without a form, or with no carnival asked for, there is nothing to wait for.
            if (!state.found || fill.carnivalRef.isEmpty())
                return true;
            // Ready once the carnival reads back as asked, and also the category if one was asked
            // for; for carnival 12 with category 0, only the carnival is checked.
            return state.carnivalRef == fill.carnivalRef &&
                   (noCategory(fill.categoryRef) || state.categoryRef == fill.categoryRef);
        },
        std::move(done));
}

void BrowserView::fillNow(const FormFill& fill, FormState& state)
{
    const std::optional<Element> button = getElementById(fill.submitButton);
    const QList<Element> carnivals = elementsNamed(fill.carnivalSelect);
    // Without the submit button or the carnival drop-down, nothing is written and found stays
    // false.
    if (!button || carnivals.isEmpty())
        return;
    state.found = true;
    // Each value is written to every element of that name.
    for (const auto& [name, value] : fill.fields)
        for (const Element element : elementsNamed(name))
            setAttribute(element, kValue, value);
    const QList<Element> categories = elementsNamed(fill.categorySelect);
    if (!fill.carnivalRef.isEmpty()) {
        setAttribute(carnivals.first(), kValue, fill.carnivalRef);
        // When no category is asked for, each category drop-down is set to 0 before onchange
        // fires.
        for (const Element select : categories)
            setAttribute(select, kValue,
                         noCategory(fill.categoryRef) ? QStringLiteral("0") : fill.categoryRef);
        // The carnival drop-down's handler brings the page up to date; it drops a category that is
        // not the carnival's.
        fireEvent(carnivals.first(), QStringLiteral("onchange"));
    }
    state.carnivalRef = getAttribute(carnivals.first(), kValue).value_or(QString());
    // A chosen option that the page disabled shows in the markup as " selected disabled>".
    state.carnivalDisabled = outerHTML(carnivals.first()).contains(QLatin1String(" selected disabled>"));
    if (!categories.isEmpty())
        state.categoryRef = getAttribute(categories.first(), kValue).value_or(QString());
    state.fields = textFields();
}

QList<FormField> BrowserView::textFields()
{
    QList<FormField> fields;
    QSet<QString> seen;
    // Only the first element of each name is kept, and unnamed elements are skipped; the label
    // comes from the placeholder, and required from the attribute's mere presence.
    const auto keep = [&](Element element, const QString& type) {
        const QString name = getAttribute(element, QStringLiteral("name")).value_or(QString());
        if (name.isEmpty() || seen.contains(name))
            return;
        seen.insert(name);
        FormField field;
        field.name = name;
        field.type = type;
        field.value = getAttribute(element, kValue).value_or(QString());
        field.label = getAttribute(element, QStringLiteral("placeholder")).value_or(QString());
        field.required = getAttribute(element, QStringLiteral("required")).has_value();
        fields.append(field);
    };
    for (const Element input : getElementsByTagName(QStringLiteral("input"))) {
        const QString type = getAttribute(input, QStringLiteral("type")).value_or(QString()).toLower();
        // The type is lower-cased first; a missing type attribute gives an empty string, which
        // kTextTypes holds and which is reported as "text".
        if (kTextTypes.contains(type))
            keep(input, type.isEmpty() ? QStringLiteral("text") : type);
    }
    for (const Element area : getElementsByTagName(QStringLiteral("textarea")))
        keep(area, QStringLiteral("textarea"));
    return fields;
}

void BrowserView::submitForm(QObject* context, std::function<void(bool clicked)> done)
{
    bool clicked = false;
    try {
        // The form last filled, still as filled: a page replaced since would post another form.
        const std::optional<Element> button = getElementById(m_lastFill.submitButton);
        const QList<Element> carnivals = elementsNamed(m_lastFill.carnivalSelect);
        // A fill that asked for no carnival counts as still filled; otherwise the carnival
        // drop-down must still hold the ref that was written.
        const bool asFilled =
            m_lastFill.carnivalRef.isEmpty() ||
            (!carnivals.isEmpty() &&
             getAttribute(carnivals.first(), kValue).value_or(QString()) == m_lastFill.carnivalRef);
        // Nothing is clicked while a page loads, and a page error also leaves clicked false.
        if (button && asFilled && !isBusy()) {
            click(*button);
            clicked = true;
        }
    } catch (const std::exception&) {
    }
    // Reported through the event loop even though the click happens now, as the asynchronous
    // operations promise.
    deliverLater(context, [done = std::move(done), clicked] { done(clicked); });
}

void BrowserView::requestAnswer(const QStringList& errorSelectors, const QStringList& messageSelectors,
                                QObject* context, std::function<void(const std::optional<PageAnswer>&)> done)
{
    std::optional<PageAnswer> answer;
    try {
        // Without a document, or when reading throws, done gets no answer.
        if (hasDocument())
            answer = readAnswer(errorSelectors, messageSelectors);
    } catch (const std::exception&) {
    }
    deliverLater(context, [done = std::move(done), answer] { done(answer); });
}

void BrowserView::saveCopy(const QString& path, QObject* context, std::function<void(bool saved)> done)
{
    // The base view writes nothing and always reports false.
    Q_UNUSED(path);
    deliverLater(context, [done = std::move(done)] { done(false); });
}
