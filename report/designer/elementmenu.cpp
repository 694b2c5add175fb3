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

QM_DEFINE_CLASS(TqrdPopupMenu) {}

void TqrdPopupMenu::AddEntry(const TElementMenuEntry& Entry) {
  auto* item = new TMenuItem(this);
  item->SetCaption(Entry.Code == emSeparator ? String("-") : Entry.Caption);
  item->SetChecked(Entry.Checked);
  item->SetEnabled(Entry.Enabled);
  item->Tag = Entry.Code;
  item->OnClick = [this, item](TObject*) { Chosen = int(item->Tag); };
  Items()->Add(item);
}

int ShowElementMenu(TObject* Element, int GroupID, int X, int Y, int SelectedCount, const TStrings* Messages,
                    bool ScriptsAllowed, const TQRDShowPopupMenuEvent& Ask) {
  std::vector<TElementMenuEntry> entries = ElementMenuEntries(Element, GroupID, SelectedCount, Messages, ScriptsAllowed);
  if (entries.empty()) return emProperties;
  auto* menu = new TqrdPopupMenu(nullptr);
  auto release = ScopeExit([menu] { menu->Free(); });
  for (const TElementMenuEntry& e : entries) menu->AddEntry(e);
  bool show = true;
  if (Ask.Assigned()) Ask(menu, show);
  if (!show) return -1;
  menu->Popup(X, Y);
  return menu->Chosen;
}
