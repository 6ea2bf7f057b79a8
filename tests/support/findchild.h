// A dialog's control found by its object name.  A control that is missing,
// or of another type, fails the test instead of crashing it.
#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

template <class W>
W* Child(const QObject& parent, const char* name)
{
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("no control named ") + name);
    return w;
}
