// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePage.h"

#include <QFile>

namespace {
// A handle keeps the document generation above bit 32 and index+1 in the low 32 bits; for example,
// generation 2 with index 0 gives 0x200000001.
constexpr int kIndexBits = 32;

// An empty value, or one containing whitespace or any of these characters, is quoted; "12" stays
// bare and "Boats & Ships" is quoted.
bool needsQuotes(const QString& value)
{
    if (value.isEmpty())
        return true;
    for (const QChar c : value) {
        if (c.isSpace() || QStringLiteral("\"'<>=&`").contains(c))
            return true;
    }
    return false;
}

QString attributeMarkup(const QString& name, const QString& value)
{
    if (!needsQuotes(value))
        return name + '=' + value;
    QString quoted = value;
    // The & is replaced first so that the ampersand inside &quot; is not escaped a second time;
    // for example, a"b becomes name="a&quot;b".
    quoted.replace('&', QStringLiteral("&amp;")).replace('"', QStringLiteral("&quot;"));
    return name + QStringLiteral("=\"") + quoted + '"';
}

QString escapeText(QString text)
{
    // The & goes first here for the same reason: the entities added after it must keep their
    // ampersands.
    return text.replace('&', QStringLiteral("&amp;"))
        .replace('<', QStringLiteral("&lt;"))
        .replace('>', QStringLiteral("&gt;"));
}

QString chosenValueOf(const FakeElement& select)
{
    // The first selected option wins when more than one is marked; the result is empty when none
    // is.
    for (const FakeOption& option : select.options) {
        if (option.selected)
            return option.value;
    }
    return QString();
}

void chooseFirstIfNoneChosen(FakeElement& element)
{
    // An existing choice is left alone, and a drop-down with no options gets none.
    if (element.options.isEmpty())
        return;
    for (const FakeOption& option : element.options) {
        if (option.selected)
            return;
    }
    element.options.first().selected = true;
}
} // namespace

std::optional<QString> FakeElement::attribute(const QString& name) const
{
    // The search runs over the attributes in written order, so when a name occurs twice, the first
    // entry is returned.
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

void FakeElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& [key, old] : attributes) {
        if (key == name) {
            old = value;
            return;
        }
    }
    // A new name is appended, keeping the written order that markupOf reproduces.
    attributes.append({name, value});
}

bool FakeElement::matches(const QString& selector) const
{
    QString rest = selector.trimmed();
    const qsizetype bracket = rest.indexOf('[');
    // The head is everything before the first '[': a tag, a .class word, or empty for a bare
    // bracket.
    const QString head = bracket < 0 ? rest : rest.left(bracket);
    // A class selector tests only the words of the class attribute and ignores any bracket after
    // it.
    if (head.startsWith('.')) {
        const QStringList classes =
            attribute(QStringLiteral("class")).value_or(QString()).split(' ', Qt::SkipEmptyParts);
        return classes.contains(head.mid(1));
    }
    // An empty head skips the tag test; tags compare case-insensitively.
    if (!head.isEmpty() && head.compare(tag, Qt::CaseInsensitive) != 0)
        return false;
    if (bracket < 0)
        return !head.isEmpty();
    QString inside = rest.mid(bracket + 1);
    // The chop drops the closing ']', which is taken to be the last character.
    inside.chop(1);
    QString op = QStringLiteral("=");
    qsizetype at = inside.indexOf('=');
    if (at < 0)
        return attribute(inside).has_value();
    // For "[class~=error]", the '=' is at 6 and '~' precedes it, so op becomes "~=", at moves to
    // 5, the name is "class" and wanted is "error".
    if (at > 0 && QStringLiteral("*~").contains(inside[at - 1])) {
        op = inside.mid(at - 1, 2);
        --at;
    }
    const QString name = inside.left(at);
    QString wanted = inside.mid(at + op.size());
    if (wanted.startsWith('"') || wanted.startsWith('\''))
        wanted = wanted.mid(1, wanted.size() - 2);
    const std::optional<QString> value = attribute(name);
    if (!value)
        return false;
    if (op == QLatin1String("*="))
        return value->contains(wanted);
    if (op == QLatin1String("~="))
        return value->split(' ', Qt::SkipEmptyParts).contains(wanted);
    // A plain '=' requires an exact, case-sensitive match.
    return *value == wanted;
}

Element FakePage::addText(const QString& tag, const QString& text,
                          const QList<QPair<QString, QString>>& attributes)
{
    FakeElement element;
    element.tag = tag;
    element.text = text;
    element.attributes = attributes;
    // The element goes through add, so its tag is lower-cased; it is shown because hidden defaults
    // to false.
    return add(std::move(element));
}

PageAnswer FakePage::readAnswer(const QStringList& errorSelectors, const QStringList& messageSelectors)
{
    // The call is counted and throws PageError when there is no document.
    enterDocument(QStringLiteral("readAnswer"));
    PageAnswer answer;
    answer.url = m_location;
    answer.title = title;
    // For each selector in turn, elements are scanned in document order; hidden or empty elements
    // are skipped, and a text already found is not repeated within that list.
    const auto texts = [this](const QStringList& selectors) {
        QStringList found;
        for (const QString& selector : selectors)
            for (const FakeElement& element : std::as_const(m_elements))
                if (!element.hidden && !element.text.isEmpty() && element.matches(selector) &&
                    !found.contains(element.text))
                    found.append(element.text);
        return found;
    };
    // Errors and messages are deduplicated separately, so one text can appear in both.
    answer.errors = texts(errorSelectors);
    answer.messages = texts(messageSelectors);
    QStringList shown;
    for (const FakeElement& element : std::as_const(m_elements)) {
        if (element.hidden)
            continue;
        if (!element.text.isEmpty())
            shown.append(element.text);
        // A missing type attribute yields nullopt, which never equals "password"; only a shown
        // password input sets the flag.
        if (element.tag == QLatin1String("input") &&
            element.attribute(QStringLiteral("type")) == QLatin1String("password"))
            answer.passwordField = true;
    }
    // Every shown text, in document order, is joined by newlines and cut to PageAnswer::kMaxText
    // characters.
    answer.text = shown.join('\n').left(PageAnswer::kMaxText);
    return answer;
}

void FakePage::loadEmptyDocument(const QString& address)
{
    m_elements.clear();
    m_hasDocument = true;
    // The new generation makes live reject every handle from the old document; postAnswered is
    // left as it was.
    ++m_generation;
    m_location = address;
    title.clear();
}

void FakePage::unloadDocument()
{
    m_elements.clear();
    m_hasDocument = false;
    // The location is kept; only the elements go, and the generation moves on.
    ++m_generation;
}

Element FakePage::add(FakeElement element)
{
    // Adding marks the view as holding a document without changing the generation, so earlier
    // handles stay valid.
    m_hasDocument = true;
    // The tag is lower-cased so that the checks against "select" and "input" hold whatever case
    // the test used.
    element.tag = element.tag.toLower();
    if (element.tag == QLatin1String("select"))
        chooseFirstIfNoneChosen(element);
    m_elements.append(std::move(element));
    return handleOf(static_cast<int>(m_elements.size()) - 1);
}

Element FakePage::addSelect(const QString& name, const QList<FakeOption>& options, const QString& form)
{
    FakeElement select;
    select.tag = QStringLiteral("select");
    // A drop-down is given both name and id equal to the name passed in.
    select.attributes = {{QStringLiteral("name"), name}, {QStringLiteral("id"), name}};
    select.options = options;
    select.form = form;
    return add(std::move(select));
}

Element FakePage::addField(const QString& name, const QString& value, const QString& form)
{
    FakeElement field;
    field.tag = QStringLiteral("input");
    field.attributes = {{QStringLiteral("type"), QStringLiteral("text")},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("value"), value}};
    field.form = form;
    return add(std::move(field));
}

FakeFormHandles FakePage::loadSubmissionForm(const QString& address, const FakeForm& form)
{
    loadEmptyDocument(address);
    FakeFormHandles handles;
    handles.carnival = addSelect(QStringLiteral("id"), form.carnivals);
    if (form.hasCategory)
        handles.category = addSelect(QStringLiteral("category"), form.categories);
    handles.postUrl = addField(QStringLiteral("post_url"), form.postUrl);
    FakeElement button;
    button.tag = QStringLiteral("input");
    button.attributes = {{QStringLiteral("type"), QStringLiteral("submit")},
                         {QStringLiteral("id"), QStringLiteral("btn")},
                         {QStringLiteral("value"), QStringLiteral("Submit")}};
    button.form = QStringLiteral("form1");
    handles.button = add(std::move(button));
    return handles;
}

Element FakePage::handleOf(int index) const
{
    // The +1 keeps a low part of 0 free, and live rejects it.
    return Element{(m_generation << kIndexBits) | static_cast<quint64>(index + 1)};
}

FakeElement& FakePage::element(Element handle)
{
    // Unlike live, this checks neither generation nor failure flags, so tests can inspect any
    // element directly.
    return m_elements[static_cast<int>((handle.id & 0xffffffffu) - 1)];
}

const FakeElement& FakePage::element(Element handle) const
{
    return m_elements[static_cast<int>((handle.id & 0xffffffffu) - 1)];
}

QString FakePage::chosenValue(Element select) const
{
    return chosenValueOf(element(select));
}

int FakePage::totalCalls() const
{
    int total = 0;
    // Calls that threw are included, since enter counts before it throws.
    for (const int count : m_calls)
        total += count;
    return total;
}

void FakePage::enter(const QString& operation) const
{
    // The count goes up first, so a failing operation is still recorded.
    ++m_calls[operation];
    if (m_failingOperations.contains(operation))
        throw PageError(operation + QStringLiteral(" failed"));
}

void FakePage::enterDocument(const QString& operation) const
{
    enter(operation);
    if (!m_hasDocument)
        throw PageError(QStringLiteral("The view holds no document"));
}

FakeElement& FakePage::live(Element handle, const QString& operation)
{
    enterDocument(operation);
    const quint64 index = handle.id & 0xffffffffu;
    // The checks run in order: counted call, a document present, the same generation, an index in
    // range, and finally the element's failing flag.
    if ((handle.id >> kIndexBits) != m_generation || index == 0 || index > quint64(m_elements.size()))
        throw PageError(QStringLiteral("The element is no longer in the document"));
    FakeElement& found = element(handle);
    if (found.failing)
        throw PageError(QStringLiteral("The element failed"));
    return found;
}

void FakePage::navigate(const QString& url)
{
    enter(QStringLiteral("navigate"));
    navigations.append(url);
    m_location = url;
    // navigate leaves the document and generation untouched; it only clears the post-answer state
    // and runs the hook after recording the address, so the hook sees the new location.
    postAnswered = false;
    if (onNavigate)
        onNavigate(url);
}

void FakePage::refresh()
{
    // The operation name is "Refresh", capitalised, as is "Busy" below; failOperation must use the
    // same spelling.
    enter(QStringLiteral("Refresh"));
    ++refreshes;
}

QString FakePage::url() const
{
    // url, isBusy and hasDocument use enter, not enterDocument, so they work without a document.
    enter(QStringLiteral("url"));
    return m_location;
}

bool FakePage::isBusy() const
{
    enter(QStringLiteral("Busy"));
    return m_busy;
}

bool FakePage::hasDocument() const
{
    enter(QStringLiteral("hasDocument"));
    return m_hasDocument;
}

QString FakePage::fieldValue(const QString& name)
{
    enterDocument(QStringLiteral("fieldValue"));
    QString value;
    for (const FakeElement& field : std::as_const(m_elements)) {
        // Only fields inside a form count, and the last match in document order wins; for a
        // drop-down, its chosen option's value is used.
        if (!field.form.isEmpty() && field.attribute(QStringLiteral("name")) == name)
            value = field.tag == QLatin1String("select") ? chosenValueOf(field)
                                                         : field.attribute("value").value_or(QString());
    }
    return value;
}

QList<Element> FakePage::elementsNamed(const QString& name)
{
    enterDocument(QStringLiteral("elementsNamed"));
    QList<Element> found;
    for (int i = 0; i < m_elements.size(); ++i) {
        // Unlike fieldValue, this also returns elements standing outside any form.
        if (m_elements[i].attribute(QStringLiteral("name")) == name)
            found.append(handleOf(i));
    }
    return found;
}

QList<Element> FakePage::getElementsByTagName(const QString& tag)
{
    enterDocument(QStringLiteral("getElementsByTagName"));
    QList<Element> found;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].tag.compare(tag, Qt::CaseInsensitive) == 0)
            found.append(handleOf(i));
    }
    return found;
}

std::optional<Element> FakePage::getElementById(const QString& key)
{
    enterDocument(QStringLiteral("getElementById"));
    for (int i = 0; i < m_elements.size(); ++i) {
        // This returns the first element, in document order, whose id or name equals the key.
        if (m_elements[i].attribute(QStringLiteral("id")) == key ||
            m_elements[i].attribute(QStringLiteral("name")) == key)
            return handleOf(i);
    }
    return std::nullopt;
}

std::optional<QString> FakePage::getAttribute(Element handle, const QString& name)
{
    const FakeElement& found = live(handle, QStringLiteral("getAttribute"));
    if (found.tag == QLatin1String("select") && name == QLatin1String("value"))
        return chosenValueOf(found);
    return found.attribute(name);
}

void FakePage::setAttribute(Element handle, const QString& name, const QString& value)
{
    FakeElement& found = live(handle, QStringLiteral("setAttribute"));
    if (found.tag == QLatin1String("select") && name == QLatin1String("value")) {
        bool chosen = false;
        for (FakeOption& option : found.options) {
            // Only the first option with that value stays chosen; with options 0, 12 and 15,
            // setting "12" selects 12 alone, and setting "99" leaves none chosen.
            option.selected = !chosen && option.value == value;
            chosen = chosen || option.selected;
        }
        return;
    }
    found.setAttribute(name, value);
}

QString FakePage::outerHTML(Element handle)
{
    return markupOf(live(handle, QStringLiteral("outerHTML")));
}

// For example, option {"15", "Boats & Ships"} renders as <OPTION value=15>Boats &amp;
// Ships</OPTION> inside an upper-case SELECT tag.
QString FakePage::markupOf(const FakeElement& element)
{
    const QString tag = element.tag.toUpper();
    QString markup = '<' + tag;
    for (const auto& [name, value] : element.attributes)
        markup += ' ' + attributeMarkup(name, value);
    markup += '>';
    if (tag == QLatin1String("INPUT"))
        return markup;
    for (const FakeOption& option : element.options) {
        markup += QStringLiteral("<OPTION ") + attributeMarkup(QStringLiteral("value"), option.value);
        if (option.selected)
            markup += QStringLiteral(" selected");
        if (option.disabled)
            markup += QStringLiteral(" disabled");
        markup += '>' + escapeText(option.text) + QStringLiteral("</OPTION>");
    }
    return markup + QStringLiteral("</") + tag + '>';
}

void FakePage::click(Element handle)
{
    FakeElement& found = live(handle, QStringLiteral("click"));
    // The click is recorded before its handler runs; a submit button marks the page as having
    // answered a post.
    clicked.append(handle);
    if (found.attribute(QStringLiteral("type")) == QLatin1String("submit"))
        postAnswered = true;
    // QHash::value returns an empty function for a missing event, so elements without a handler do
    // nothing.
    if (const auto handler = found.handlers.value(QStringLiteral("onclick")))
        handler();
}

void FakePage::fireEvent(Element handle, const QString& eventName)
{
    FakeElement& found = live(handle, QStringLiteral("fireEvent"));
    firedEvents.append({handle, eventName});
    if (const auto handler = found.handlers.value(eventName))
        handler();
}

void FakePage::scrollIntoView(Element handle, bool alignToTop)
{
    // The handle is still checked and counted, but it is recorded only when alignToTop is set.
    live(handle, QStringLiteral("scrollIntoView"));
    if (alignToTop)
        scrolled.append(handle);
}

void FakePage::saveCopy(const QString& path, QObject* context, std::function<void(bool saved)> done)
{
    bool saved = false;
    if (savesCopies) {
        QFile file(path);
        // An empty title counts as saved, since writing zero bytes is not an error.
        saved = file.open(QIODevice::WriteOnly) && file.write(title.toUtf8()) >= 0;
    }
    // The result is passed through deliverLater with the context, rather than done being called
    // from inside saveCopy.
    deliverLater(context, [done = std::move(done), saved] { done(saved); });
}
