// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ControlStates.h"

#include <stdexcept>

ControlStates::ControlStates(const QStringList& knownControls, QObject* parent) : QObject(parent)
{
    // Each name starts with no text, enabled and visible; a name given twice gets a single state.
    for (const QString& control : knownControls)
        m_states.insert(control, State{});
}

ControlStates::State& ControlStates::stateOf(const QString& control)
{
    const auto found = m_states.find(control);
    // find rather than operator[], so an unknown name throws instead of quietly adding a state
    // that no window shows.
    if (found == m_states.end())
        throw std::logic_error("No control named \"" + control.toStdString() + "\"");
    return *found;
}

const ControlStates::State& ControlStates::stateOf(const QString& control) const
{
    // The const overload reuses the lookup and its throw; it only reads the state it returns.
    return const_cast<ControlStates*>(this)->stateOf(control);
}

QString ControlStates::text(const QString& control) const
{
    return stateOf(control).text;
}

bool ControlStates::hasText(const QString& control) const
{
    return stateOf(control).hasText;
}

void ControlStates::setText(const QString& control, const QString& text)
{
    State& state = stateOf(control);
    // hasText is part of the check, so a first setText with empty text still records it and emits;
    // setting the same text again emits nothing.
    if (state.hasText && state.text == text)
        return;
    state.text = text;
    state.hasText = true;
    emit changed(control);
}

bool ControlStates::isEnabled(const QString& control) const
{
    return stateOf(control).enabled;
}

void ControlStates::setEnabled(const QString& control, bool enabled)
{
    State& state = stateOf(control);
    // changed is emitted only when the flag actually flips; setVisible follows the same rule.
    if (state.enabled == enabled)
        return;
    state.enabled = enabled;
    emit changed(control);
}

bool ControlStates::isVisible(const QString& control) const
{
    return stateOf(control).visible;
}

void ControlStates::setVisible(const QString& control, bool visible)
{
    State& state = stateOf(control);
    if (state.visible == visible)
        return;
    state.visible = visible;
    emit changed(control);
}
