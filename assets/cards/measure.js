// Evaluated once the card's document is loaded: waits for its fonts and pictures, seeks it to the
// start and gives its height in CSS pixels and the length of its animation in seconds.
(async () => {
  try {
    await document.fonts.ready;
  } catch (e) {}
  await Promise.all(
    Array.from(document.images, (image) => (image.decode ? image.decode().catch(() => {}) : null)),
  );
  if (!window.brenso) window.brenso = { __seek() {}, __duration: () => 0 };
  window.brenso.__seek(0);
  const card = document.getElementById('card');
  const h = Math.ceil(
    Math.max(
      card ? card.getBoundingClientRect().bottom : 0,
      document.body ? document.body.scrollHeight : 0,
      document.documentElement.scrollHeight,
    ),
  );
  return { h, secs: window.brenso.__duration() };
})()
