// The page object of a card: the renderer seeks the page clock through it and asks it for the
// length of the card's animation. A card's own script may set `duration` and register seek
// callbacks with `onSeek`.
window.brenso = {
  duration: 0,
  _fns: [],
  onSeek(f) {
    this._fns.push(f);
  },
  // Pauses every animation of the document at t seconds, then runs the seek callbacks; gives the
  // body's height, which makes the browser lay the page out.
  __seek(t) {
    for (const animation of document.getAnimations()) {
      try {
        animation.pause();
        animation.currentTime = t * 1000;
      } catch (e) {}
    }
    for (const f of this._fns) {
      try {
        f(t);
      } catch (e) {}
    }
    return document.body ? document.body.offsetHeight : 0;
  },
  // The longest of `duration` and the end of every animation, in seconds, at most 30.
  __duration() {
    let secs = typeof this.duration === 'number' && !Number.isNaN(this.duration) ? this.duration : 0;
    for (const animation of document.getAnimations()) {
      try {
        const end = animation.effect.getComputedTiming().endTime;
        if (Number.isFinite(end)) secs = Math.max(secs, end / 1000);
      } catch (e) {}
    }
    return Math.min(secs, 30);
  },
};
