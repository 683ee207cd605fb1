// The progress dialog of a long action: a label, a meter and a Cancel button.
#pragma once
#include <functional>
#include <string>

#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"

namespace kit {

// What the action gets: the meter, the label, the dialog and the end flag that Cancel sets.
using MeterAction = std::function<void(TMeter &oMeter, TSay &oText, TDialog &oDlg, bool &lEnd)>;

// Shows the modal progress dialog titled cTitle with cText as its label, runs the action once the
// dialog is up, and closes the dialog when the action returns. "&Cancel" only sets the end flag:
// the action decides when it stops.
void MSGMETER(const MeterAction &action, const std::string &cText, const std::string &cTitle);

} // namespace kit
