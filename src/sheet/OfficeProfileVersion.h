#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

// An office that finds a profile last used by an older version (or by none) runs its graphics
// self-tests before it answers, about 0.7 s on each start. The office notes its version in its
// settings once it shows a workbook, but writes its settings to the profile only some time
// later or when it shuts down by itself; a private office is ended sooner. So the settings of
// a private office whose profile is kept are written, with the version noted, before it ends.
namespace OfficeProfileVersion {

// Notes the version of the office behind `office` (its component context) as the one its
// profile was used by last, and writes the office's settings to the profile at once. Throws the
// office's exceptions.
void markCurrent(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &office);

} // namespace OfficeProfileVersion
