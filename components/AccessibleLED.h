#pragma once

#include <QString>

namespace components {

// The caption as it reads: "&&" is an ampersand, a single "&" only marks the underlined key.
QString captionWithoutMnemonic(const QString& caption);

// Lets assistive tools see a lamp with a caption as a check box named by its caption and
// checked while lit, whose Toggle clicks it. Every lamp calls it as it is created; it acts once.
void installAccessibleLamps();

} // namespace components
