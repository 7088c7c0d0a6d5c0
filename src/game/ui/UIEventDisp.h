#pragma once
// The user interface's event display switch: screens that stay out of the
// way of a running event read it.
namespace UIEventDisp {
void setEventDisp(bool on);
bool isEventDisp();
}  // namespace UIEventDisp
