// The bench's floor: the one script of a page that has the same controls and
// does no more than bind its two buttons. Calculate writes the three boxes'
// texts into the results; Exit empties them.
document.addEventListener('click', event => {
    const form = document.querySelector('main');
    const boxes = form.dataset.boxes.split(' ').map(id => document.getElementById(id));
    const results = form.dataset.results.split(' ').map(id => document.getElementById(id));
    if (event.target.id === form.dataset.calculate) {
        results.forEach((result, i) => { result.textContent = boxes[i].value; });
    } else if (event.target.id === form.dataset.exit) {
        boxes.forEach(box => { box.value = ''; });
        results.forEach(result => { result.textContent = ''; });
    }
});
