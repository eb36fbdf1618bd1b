#pragma once

class HelperHosts;

// The plain web pages statuses link to: any path of letters, digits, "/",
// "-" and "_" is a small article titled after it, with links to two
// neighbouring pages on the same host (so a browser has somewhere to go and
// come back from).
namespace WebPageEndpoints {

void install(HelperHosts &hosts);

} // namespace WebPageEndpoints
