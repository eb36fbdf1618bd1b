#pragma once

class HelperHosts;

// The five picture hosts' reading side, each in its own form:
//   twitpic:  page "/CODE" naming its picture in class="photo-large" src="..." alt,
//             thumbnail "/show/thumb/CODE", picture "/show/full/CODE"
//   yfrog:    page "/CODE" with link rel="image_src" href="..." />,
//             thumbnail "/CODE.th.jpg", picture "/img/CODE.jpg"
//   twitrpix: thumbnail "/thumb/CODE", picture "/CODE"
//   twipl:    page "/CODE", thumbnail "/show/thumb/CODE", picture "/show/view/CODE"
//   picture5: page "/CODE", thumbnail "/show/thumb/CODE", picture "/show/large/CODE"
// Codes are 1 to 32 letters, digits, "_" or "-"; anything else is left to
// the host's other routes. A picture uploaded to the host is served under its
// code as it came, with a thumbnail made from it (at most 150 x 150); every
// other code has a sample picture of its own.
namespace PictureHostEndpoints {

void install(HelperHosts &hosts);

} // namespace PictureHostEndpoints
