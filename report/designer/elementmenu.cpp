#include "report/designer/elementmenu.h"

#include "platform/core/scopeguard.h"
#include "platform/forms/menus.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"

namespace {
TElementMenuEntry entry(const TStrings* Messages, int Code, const char* Key) {
  return {Code, GetRuntimeMessage(Messages, Key), false, true};
}
TElementMenuEntry separator() { return {}; }
}  // namespace

std::vector<TElementMenuEntry> ElementMenuEntries(TObject* Element, int GroupID, int SelectedCount,
                                                  const TStrings* Messages, bool ScriptsAllowed) {
  auto properties = entry(Messages, emProperties, "PopupMenuProperties");
  auto options = entry(Messages, emOptions, "PopupMenuOptions");
  auto scripts = entry(Messages, emScripts, "PopupMenuScripts");
  auto front = entry(Messages, emBringToFront, "PopupMenuBringToFront");
  auto back = entry(Messages, emSendToBack, "PopupMenuSendToBack");
  auto group = entry(Messages, emGroup, "PopupMenuGroup");
  if (SelectedCount == 0) {
    if (!ScriptsAllowed) return {};
    return {properties, separator(), scripts};
  }
  auto enabled = entry(Messages, emEnabled, "PopupMenuEnabled");
  if (SelectedCount >= 2 && GroupID == 0) {
    enabled.Checked = true;
    enabled.Enabled = false;
  } else if (Element && HasProperty(Element, "EditorEnabled")) {
    enabled.Checked = GetBoolProperty(Element, "EditorEnabled");
  } else if (Element && HasProperty(Element, "Enabled")) {
    enabled.Checked = GetBoolProperty(Element, "Enabled");
  } else {
    enabled.Checked = true;
    enabled.Enabled = false;
  }
  if (GroupID != 0)
    return {enabled, separator(), properties, options, separator(), front, back, separator(), group,
            entry(Messages, emUngroup, "PopupMenuUngroup"), entry(Messages, emUngroupAll, "PopupMenuUngroupAll")};
  if (SelectedCount >= 2) return {enabled, separator(), properties, options, separator(), front, back, separator(), group};
  if (ScriptsAllowed && Element && HasProperty(Element, "DesignBackground"))
    return {enabled, separator(), properties, options, separator(), scripts, separator(), front, back};
  return {enabled, separator(), properties, options, separator(), front, back};
}

int ShowElementMenu(TObject* Element, int GroupID, int X, int Y, int SelectedCount, const TStrings* Messages,
                    bool ScriptsAllowed) {
  std::vector<TElementMenuEntry> entries = ElementMenuEntries(Element, GroupID, SelectedCount, Messages, ScriptsAllowed);
  if (entries.empty()) return emProperties;
  int chosen = -1;
  auto* menu = new TPopupMenu(nullptr);
  auto release = ScopeExit([menu] { menu->Free(); });
  for (const TElementMenuEntry& e : entries) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(e.Code == emSeparator ? String("-") : e.Caption);
    item->SetChecked(e.Checked);
    item->SetEnabled(e.Enabled);
    const int code = e.Code;
    item->OnClick = [&chosen, code](TObject*) { chosen = code; };
    menu->Items()->Add(item);
  }
  menu->Popup(X, Y);
  return chosen;
}
