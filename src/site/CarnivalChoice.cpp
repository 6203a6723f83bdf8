// SPDX-License-Identifier: GPL-3.0-or-later
#include "site/CarnivalChoice.h"

#include "site/BrowserView.h"
#include "site/SubmitPage.h"

namespace {
const QString kValue = QStringLiteral("value");
} // namespace

bool CarnivalChoice::isNoCategory(const QString& ref)
{
    return ref.isEmpty() || ref == QLatin1String("0");
}

CarnivalChoice::Result CarnivalChoice::write(BrowserView& view, const QString& carnivalRef,
                                             const QString& categoryRef)
{
    // The carnival ref is written into every drop-down of that name, but only the first is read
    // back. A read-back that differs from the written ref, or a page with no such drop-down, gives
    // CarnivalGone before any category is touched.
    const QList<Element> carnivals = view.elementsNamed(QString::fromLatin1(SubmitPage::kCarnivalSelect));
    for (const Element select : carnivals)
        view.setAttribute(select, kValue, carnivalRef);
    if (carnivals.isEmpty() ||
        view.getAttribute(carnivals.first(), kValue).value_or(QString()) != carnivalRef)
        return Result::CarnivalGone;
    const QList<Element> categories = view.elementsNamed(QString::fromLatin1(SubmitPage::kCategorySelect));
    for (const Element select : categories)
        view.setAttribute(select, kValue, isNoCategory(categoryRef) ? QStringLiteral("0") : categoryRef);
    // The handler fires only after both writes, so it sees the written category and can drop it.
    // The category read-back below then shows whether the category was kept.
    view.fireEvent(carnivals.first(), QStringLiteral("onchange"));
    // A no-category request can never come back as CategoryGone.
    if (isNoCategory(categoryRef))
        return Result::Offered;
    if (categories.isEmpty() ||
        view.getAttribute(categories.first(), kValue).value_or(QString()) != categoryRef)
        return Result::CategoryGone;
    return Result::Offered;
}
