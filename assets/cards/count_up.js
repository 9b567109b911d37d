// Count-up numbers: each element with data-count shows its number counted up from zero between
// data-at and data-at + data-dur seconds of the page clock, eased out. The text is recomputed at
// every seek, so frames can be taken in any order.
(() => {
  const page = window.brenso;
  const read = (text, fallback) => {
    const value = parseFloat(text);
    return Number.isFinite(value) ? value : fallback;
  };
  const numbers = Array.from(document.querySelectorAll('[data-count]'), (element) => {
    const data = element.dataset;
    const dur = read(data.dur, 1.2);
    return {
      element,
      to: read(data.count, 0),
      at: read(data.at, 0),
      dur: dur === 0 ? 1.2 : dur,
      decimals: Math.max(0, Math.trunc(read(data.dec, 0))),
      prefix: data.pre || '',
      suffix: data.suf || '',
      grouped: data.sep !== undefined,
    };
  });
  const format = (number, value) => {
    let digits = Math.abs(value).toFixed(number.decimals);
    if (number.grouped) {
      const [whole, fraction] = digits.split('.');
      digits = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',') +
        (fraction === undefined ? '' : '.' + fraction);
    }
    return (value < 0 ? '-' : '') + number.prefix + digits + number.suffix;
  };
  for (const number of numbers)
    page.duration = Math.max(read(page.duration, 0), number.at + number.dur);
  page.onSeek((t) => {
    for (const number of numbers) {
      const k = Math.min(Math.max((t - number.at) / number.dur, 0), 1);
      number.element.textContent = format(number, number.to * (1 - Math.pow(1 - k, 3)));
    }
  });
})();
