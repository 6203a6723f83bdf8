// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/SubmitForm.h"

namespace {

// One text field of the form: the name it is posted under and the label shown before it.
struct FieldLabel
{
    const char* name;
    const char* label;
};

// This order is both the page order and the order textFields() returns. The entry "post_url" is
// renamed on the page by permalinkField, and "excerpt" is drawn as a text area.
constexpr FieldLabel kFieldLabels[] = {
    {"blog_name", "Blog name"},    {"blog_url", "Blog URL"}, {"title", "Post title"},
    {"post_url", "Permalink URL"}, {"author", "Your name"},  {"email", "E-mail"},
    {"excerpt", "Excerpt"},
};

// Page start up to where the notice goes. The guidelines' min-height makes the page long, so the
// form sits near its top. showCategories hides categories whose data-carnival differs from the
// chosen carnival, keeps option "0" visible, and keeps the chosen category only if it is visible,
// else index 0. It searches only the carnival drop-down's own form, so the search form's drop-down
// of the same name is left alone.
const char* const kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Submit your post - Blog Carnival</title>
<style>
body { font-family: sans-serif; margin: 0; }
header { background: #234; color: #fff; padding: 24px; }
main { padding: 16px 24px; max-width: 760px; }
label { display: block; margin-top: 10px; font-weight: bold; }
input[type=text], select, textarea { width: 100%; box-sizing: border-box; }
.notice { padding: 8px; border: 1px solid #4a4; background: #efe; }
.notice.error { border-color: #a44; background: #fee; }
.guidelines { min-height: 1600px; color: #444; }
</style>
<script>
// Shows the categories of the chosen carnival; a category of another carnival falls back to 0.
function showCategories(carnivalSelect) {
  var carnival = carnivalSelect.value;
  var form = carnivalSelect.form;
  var selects = form ? form.querySelectorAll('select[name=category]') : document.getElementsByName('category');
  for (var s = 0; s < selects.length; ++s) {
    var select = selects[s];
    var chosen = select.value;
    var keep = 0;
    for (var i = 0; i < select.options.length; ++i) {
      var option = select.options[i];
      var own = option.value === '0' || option.getAttribute('data-carnival') === carnival;
      option.hidden = !own;
      if (own && keep === 0 && option.value === chosen)
        keep = i;
    }
    select.selectedIndex = keep;
  }
}
</script>
</head>
<body>
<header><h1>Blog Carnival</h1><p>Submit your post to a blog carnival</p></header>
<main>
)";

// The tail's script runs showCategories once after the whole form, so a kept category that belongs
// to another carnival falls back to "No category".
const char* const kTail = R"(<section class="guidelines">
<h2>Submission guidelines</h2>
<p>Choose the carnival that fits your post and, where the carnival has them, a category. The host
of the carnival reads every submission before the next edition is published.</p>
<p>Give the permalink of the post itself, not the address of your blog's home page. Posts that
only advertise a product are not published.</p>
<p>One post may be submitted to several carnivals, but only once to each edition of a carnival.</p>
<h2>Frequently asked questions</h2>
<p><b>When is my post published?</b> With the carnival's next edition, if the host accepts it.</p>
<p><b>Can I change a submission?</b> Submit it again; the host sees the latest one.</p>
</section>
</main>
<script>showCategories(document.getElementById('id'));</script>
</body>
</html>
)";

// Options and the token come late, as from a site that builds its form by script.
const char* const kLateScript = R"(<script>
function later(work) { setTimeout(work, 300 + Math.floor(Math.random() * 501)); }
function addOptions(select, list) {
  var chosen = select.getAttribute('data-chosen');
  for (var i = 0; i < list.length; ++i) {
    var option = new Option(list[i].name + (list[i].closed ? ' (closed)' : ''), String(list[i].ref));
    option.disabled = !!list[i].closed;
    option.selected = String(list[i].ref) === chosen;
    select.add(option);
  }
}
function loadCategories(carnivalSelect) {
  var select = carnivalSelect.form.querySelector('select[name=category]');
  while (select.options.length > 1) select.remove(1);
  var carnival = carnivalSelect.value;
  if (carnival === '0' || carnival === '') return;
  later(function () {
    fetch('/bc/categories.json?carnival=' + encodeURIComponent(carnival)).then(function (r) { return r.json(); })
      .then(function (list) { if (carnivalSelect.value === carnival) addOptions(select, list); });
  });
}
</script>
)";

// Must follow the shared late script, since it calls later() while the page is parsed; later()
// waits 300 + 0..500 ms. Once the carnivals arrive, addOptions reselects the kept one from
// data-chosen and its categories are fetched.
const char* const kLateOptionsStart = R"(<script>
later(function () {
  var select = document.getElementById('id');
  fetch('/bc/carnivals.json').then(function (r) { return r.json(); }).then(function (list) {
    addOptions(select, list);
    if (select.value !== '0') loadCategories(select);
  });
});
</script>
)";

// The token is appended to the form holding the element with id "btn", the submission form's
// button; the search form's button is only named "btn", so the token never lands in the search
// form.
const char* const kLateToken = R"(<script>
later(function () {
  var request = new XMLHttpRequest();
  request.open('GET', '/bc/token');
  request.onload = function () {
    var field = document.createElement('input');
    field.type = 'hidden';
    field.name = 'token';
    field.value = request.responseText;
    document.getElementById('btn').form.appendChild(field);
  };
  request.send();
});
</script>
)";

// Shares the names "category" and "btn" with the submission form and comes first in the page, so
// anything that picks fields by name across the whole page finds these first.
const char* const kSearchForm = R"(<form id="search" method="get" action="/bc/search">
<input type="search" name="q" placeholder="Search the carnivals">
<select name="category"><option value="">All categories</option><option value="news">News</option>
<option value="501">Sedans</option></select>
<button type="submit" name="btn" value="search">Search</button>
</form>
)";

// toHtmlEscaped escapes &, <, > and the double quote, which covers text inside element bodies and
// inside the double-quoted attribute values used here.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString selectedMark(bool selected)
{
    return selected ? QStringLiteral(" selected") : QString();
}

// The notice is escaped, so it shows as plain text; noticeIsError adds the class "error", which
// the style draws with the error colours.
void appendNotice(QString& page, const ShownForm& state)
{
    if (state.notice.isEmpty())
        return;
    page += QStringLiteral("<p id=\"notice\" class=\"notice%1\">%2</p>\n")
                .arg(state.noticeIsError ? QStringLiteral(" error") : QString(), escaped(state.notice));
}

void appendCarnivalSelect(QString& page, const CarnivalCatalog& catalog, qint64 chosen,
                          const QSet<qint64>& closed, bool late)
{
    page += QStringLiteral("<label for=\"id\">Carnival</label>\n");
    // With late options the drop-down holds only option "0" and keeps the chosen carnival in
    // data-chosen, for the script to reselect once the list arrives.
    if (late) {
        page += QStringLiteral(
                    "<select name=\"id\" id=\"id\" data-chosen=\"%1\" onchange=\"loadCategories(this)\">\n"
                    "<option value=\"0\">Select a carnival</option>\n</select>\n")
                    .arg(chosen);
        return;
    }
    page += QStringLiteral("<select name=\"id\" id=\"id\" onchange=\"showCategories(this)\">\n");
    page +=
        QStringLiteral("<option value=\"0\"%1>Select a carnival</option>\n").arg(selectedMark(chosen == 0));
    // Expired carnivals are left out; closed ones are listed disabled and never marked selected,
    // so a kept closed carnival is not shown as chosen.
    for (const Carnival& carnival : catalog.carnivals()) {
        if (carnival.expired)
            continue;
        if (closed.contains(carnival.ref))
            page += QStringLiteral("<option value=\"%1\" disabled>%2 (closed)</option>\n")
                        .arg(carnival.ref)
                        .arg(escaped(carnival.name));
        else
            page += QStringLiteral("<option value=\"%1\"%2>%3</option>\n")
                        .arg(carnival.ref)
                        .arg(selectedMark(carnival.ref == chosen), escaped(carnival.name));
    }
    page += QStringLiteral("</select>\n");
}

void appendCategorySelect(QString& page, const CarnivalCatalog& catalog, qint64 carnival, qint64 chosen,
                          bool late)
{
    page += QStringLiteral("<label for=\"category\">Category</label>\n");
    // As for carnivals: only option "0", with the chosen category kept in data-chosen.
    if (late) {
        page += QStringLiteral("<select name=\"category\" id=\"category\" data-chosen=\"%1\">\n"
                               "<option value=\"0\">No category</option>\n</select>\n")
                    .arg(chosen);
        return;
    }
    page += QStringLiteral("<select name=\"category\" id=\"category\">\n");
    page += QStringLiteral("<option value=\"0\"%1>No category</option>\n").arg(selectedMark(chosen == 0));
    // Every unexpired carnival's categories are listed, closed carnivals' too; showCategories
    // filters them on the page by data-carnival.
    for (const Carnival& owner : catalog.carnivals()) {
        if (owner.expired)
            continue;
        for (const CarnivalCategory& category : owner.categories) {
            // A category ref counts only together with its carnival, so a ref used under two
            // carnivals selects one option: with carnival 12 and category 3 chosen, category 3 of
            // carnival 15 stays unselected.
            const bool selected = owner.ref == carnival && category.ref == chosen;
            page += QStringLiteral("<option value=\"%1\" data-carnival=\"%2\"%3>%4</option>\n")
                        .arg(category.ref)
                        .arg(owner.ref)
                        .arg(selectedMark(selected), escaped(category.name));
        }
    }
    page += QStringLiteral("</select>\n");
}

void appendTextFields(QString& page, const QMap<QString, QString>& values, const QString& permalinkField)
{
    for (const FieldLabel& field : kFieldLabels) {
        QString name = QString::fromLatin1(field.name);
        // The renamed field is looked up in values under its shown name, so with "permalink" a
        // kept value must be stored under "permalink", not "post_url".
        if (name == QLatin1String("post_url"))
            name = permalinkField;
        const QString value = escaped(values.value(name));
        page += QStringLiteral("<label for=\"%1\">%2</label>\n").arg(name, QString::fromLatin1(field.label));
        if (name == QLatin1String("excerpt"))
            page +=
                QStringLiteral("<textarea name=\"%1\" id=\"%1\" rows=\"6\">%2</textarea>\n").arg(name, value);
        else
            page +=
                QStringLiteral("<input type=\"text\" name=\"%1\" id=\"%1\" value=\"%2\">\n").arg(name, value);
    }
}

} // namespace

const QStringList& SubmitForm::textFields()
{
    // Built once, on the first call; initialising a static local is thread-safe since C++11. It
    // always lists "post_url", whatever permalinkField a page uses.
    static const QStringList names = [] {
        QStringList list;
        for (const FieldLabel& field : kFieldLabels)
            list.append(QString::fromLatin1(field.name));
        return list;
    }();
    return names;
}

QByteArray SubmitForm::render(const CarnivalCatalog& catalog, const ShownForm& state)
{
    QString page = QString::fromUtf8(kHead);
    // Only a capacity hint: 10 carnivals give 4096 + 1920 = 6016 characters, and longer text just
    // grows the string.
    page.reserve(4096 + 96 * catalog.size() * 2);
    appendNotice(page, state);
    if (state.searchForm)
        page += QString::fromUtf8(kSearchForm);
    // Everything the submission posts sits inside this form; the notice and the search form stay
    // outside it.
    page += QStringLiteral("<form method=\"post\" action=\"/bc/submit.php\">\n");
    appendCarnivalSelect(page, catalog, state.carnival, state.closed, state.scriptedOptions);
    appendCategorySelect(page, catalog, state.carnival, state.category, state.scriptedOptions);
    appendTextFields(page, state.fields, state.permalinkField);
    // The page carries no answer; "required" only makes browsers refuse to post the field empty.
    if (state.captcha)
        page += QStringLiteral("<label for=\"captcha\">What is 3 + 4?</label>\n"
                               "<input type=\"text\" name=\"captcha\" id=\"captcha\" required>\n");
    page += QStringLiteral("<p><input type=\"submit\" id=\"btn\" value=\"Submit\"></p>\n</form>\n");
    // The shared script goes first because the late options script calls later() as soon as it is
    // parsed; both come after the form, so the elements they look up exist.
    if (state.scriptedOptions || state.scriptedToken)
        page += QString::fromUtf8(kLateScript);
    if (state.scriptedOptions)
        page += QString::fromUtf8(kLateOptionsStart);
    if (state.scriptedToken)
        page += QString::fromUtf8(kLateToken);
    // The tail closes main and body, and its script runs showCategories after the whole form has
    // been parsed.
    page += QString::fromUtf8(kTail);
    return page.toUtf8();
}
