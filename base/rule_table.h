#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace telvanta {

// A rule table: a list of entries, each a key (a fee line, a table name) with the function that
// does that key's work. The generators of fee lines and addh keep theirs in this form, so that
// each rule is a small function of its own and the table says which rules there are.

// The entry whose key is `key`, or nullptr.
template<typename Rule>
const Rule *ruleFor(const QList<Rule> &rules, const QString &key, QString Rule::*keyOf)
{
    const auto it = std::find_if(rules.begin(), rules.end(),
                                 [&](const Rule &rule) { return rule.*keyOf == key; });
    return it == rules.end() ? nullptr : &*it;
}

// The keys of the table in order.
template<typename Rule>
QStringList ruleKeys(const QList<Rule> &rules, QString Rule::*keyOf)
{
    QStringList keys;
    for (const Rule &rule : rules)
        keys << rule.*keyOf;
    return keys;
}

} // namespace telvanta
