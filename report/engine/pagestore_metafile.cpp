// The page list's metafile side: pages go in and come out as enhanced metafiles.
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"

void TQRPageList::AddPage(TMetafile* metafile) {
  if (!metafile) throw EInvalidOperation("No page to store");
  // What SaveToStream writes, read where it is.
  AddPageBytes(metafile->Enhanced() ? metafile->EnhancedBytes() : metafile->Bytes());
}

TMetafile* TQRPageList::GetPage(int n) {
  String bytes;
  if (!GetPageBytes(n, bytes)) return nullptr;
  auto metafile = std::make_unique<TMetafile>();
  TMemoryStream in(bytes);
  metafile->LoadFromStream(in);
  // The record holds exactly one metafile; anything left over means the page is damaged.
  if (in.Position() != in.Size())
    throw EQRPFileError(Format("The saved report is damaged: page %d holds more than its metafile", {n}));
  return metafile.release();
}
