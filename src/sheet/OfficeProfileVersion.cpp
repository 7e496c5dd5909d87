/*
 * Brings the version noted in an office's profile up to date through its configuration service,
 * then has the settings written out, so a later start on that profile finds its own version there.
 */
#include "sheet/OfficeProfileVersion.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XFlushable.hpp>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

void OfficeProfileVersion::markCurrent(const Reference<css::uno::XComponentContext> &office)
{
    const Reference<css::lang::XMultiServiceFactory> provider =
        css::configuration::theDefaultProvider::get(office);
    css::beans::NamedValue path;
    // The node path makes the update access cover the Product settings only.
    path.Name = "nodepath";
    path.Value <<= OUString("/org.openoffice.Setup/Product");
    const Any pathArgument(path);
    const Reference<css::container::XNameAccess> product(
        provider
            ->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                          css::uno::Sequence<Any>(&pathArgument, 1)),
        UNO_QUERY_THROW);
    // The office compares major and minor version ("7.4") with the last one the profile saw.
    OUString version;
    // Extracting from an empty value leaves the string as it is, so a version never noted stays
    // empty and counts as different.
    OUString lastVersion;
    product->getByName("ooSetupVersion") >>= version;
    product->getByName("ooSetupLastVersion") >>= lastVersion; // empty: never noted
    // With "7.4" running and "7.3" noted, the note is replaced; with "7.4" in both, nothing is
    // committed.
    if (!version.isEmpty() && version != lastVersion) {
        Reference<css::container::XNameReplace>(product, UNO_QUERY_THROW)
            ->replaceByName("ooSetupLastVersion", Any(version));
        Reference<css::util::XChangesBatch>(product, UNO_QUERY_THROW)->commitChanges();
    }
    // Outside the condition, so pending settings are flushed even when the version was already
    // right.
    Reference<css::util::XFlushable>(provider, UNO_QUERY_THROW)->flush();
}
